"""Real generations for the pack checks: each selection clicked and generated
by oskenda-cli in a fresh copy of the delivered folder."""

import os
import re
import shutil
import subprocess
import sys

# Nothing selected; the broadest selection without a conflict (every family
# at its highest level that conflicts with nothing, eternal night, no item
# loss); a hardcore run.
SELECTIONS = [
    ("nothing", []),
    ("broad", "13 23 33 46 54 65 75 82 91 103 132 142 152 165 172 183 192 203 211 1000 1020".split()),
    ("hardcore", "11 232 121 161 1010 1020".split()),
]


def generate(cli, delivered, work):
    """[(name, archive path)] for every selection, in order."""
    archives = []
    for name, tokens in SELECTIONS:
        folder = os.path.join(work, name)
        shutil.copytree(delivered, folder)
        run = subprocess.run([cli] + tokens + ["generate"], cwd=folder, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        if run.returncode != 0:
            sys.exit("%s %s generate: exit status %d\n%s" % (cli, " ".join(tokens), run.returncode,
                                                             run.stderr.decode(errors="replace")))
        found = [f for f in os.listdir(folder) if re.fullmatch(r"Oskenda-?\d+by_Velmaro\.zip", f)]
        if len(found) != 1:
            sys.exit("selection '%s': expected one archive, found %r" % (" ".join(tokens), found))
        print("selection '%s' -> %s" % (" ".join(tokens), found[0]))
        archives.append((name, os.path.join(folder, found[0])))
    return archives
