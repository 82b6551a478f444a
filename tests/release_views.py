#!/usr/bin/env python3
"""Every release's view of each real generated archive equals its view of the
same pack packed with a full copy of every file in each overlay, for that
overlay's range alone (every_copy_archive): the cumulative overlays change
where a file stands, never what a release reads. For every version the checker
knows the data pack format of, the files it reads (mcpack.release_view) are
compared name by name and byte for byte; pack.mcmeta may differ only in its
overlay entries.

    release_views.py --checker-dir MCHECK_DIR --cli OSKENDA_CLI --every-copy EVERY_COPY_ARCHIVE
                     --delivered DELIVERED_DIR
"""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zipfile

import expected_trees
import generations


def meta_without_overlays(archive):
    with zipfile.ZipFile(archive) as z:
        meta = json.loads(z.read('pack.mcmeta').decode('utf-8'))
    meta.pop('overlays', None)
    return meta


def long_function_files(folder):
    """Function files long enough to be read, converted and deflated in pieces:
    lines that each range converts differently (a byte-order mark first, CR LF,
    lone CRs, modifiers and their removal), a file no range changes, and many
    small ones."""
    functions = os.path.join(folder, 'workspace', 'datapack', 'data', 'player', 'functions')
    os.makedirs(functions)
    rng = random.Random(33)
    lines = []
    size = 0
    i = 0
    while size < 3 * 1024 * 1024:
        kind = i % 6
        if kind == 0:
            line = 'execute as @e[type=zombie,limit=%d] run attribute @s minecraft:generic.max_health base set %d' % (
                rng.randrange(1, 99), rng.randrange(1, 40))
        elif kind == 1:
            line = ('attribute @s minecraft:generic.movement_speed modifier add '
                    '91aeaa56-376b-4498-935b-2f7f68070635 player_speed 0.%d multiply' % rng.randrange(1, 9))
        elif kind == 2:
            line = 'attribute @s minecraft:generic.movement_speed modifier remove 91aeaa56-376b-4498-935b-2f7f68070635'
        elif kind == 3:
            line = 'tellraw @a [{"text":"第 %d 行","color":"gold"}]' % i
        elif kind == 4:
            line = '# %d' % rng.randrange(1 << 30)
        else:
            line = 'scoreboard players add @a[scores={sec=%d..}] min %d' % (rng.randrange(60), rng.randrange(9))
        ending = '\r\n' if i % 3 else ('\r' if i % 7 == 1 else '\n')
        lines.append(line + ending)
        size += len(line) + len(ending)
        i += 1
    with open(os.path.join(functions, 'long.mcfunction'), 'w', encoding='utf-8', newline='') as f:
        f.write('\ufeff' + ''.join(lines))
    with open(os.path.join(functions, 'same.mcfunction'), 'w', encoding='utf-8', newline='') as f:
        f.write(''.join(line for line in lines if line.startswith('scoreboard')))
    # Enough small files for the packing to share them out among threads, each one piece.
    for n in range(300):
        with open(os.path.join(functions, 'small_%03d.mcfunction' % n), 'w', encoding='utf-8', newline='') as f:
            f.write(''.join(lines[n * 7:n * 7 + 7 + n % 5]))
    # Names whose UTF-8 order is not their UTF-16 order: the identity takes UTF-8's.
    for name in ('\ue000.json', '\U0001f600.json'):
        with open(os.path.join(folder, 'workspace', 'datapack', 'data', 'player', name), 'w') as f:
            f.write('{"values": []}')


def long_files_generated(cli, delivered, work):
    """[(name, archive path)]: the delivered pack with long function files, in both languages."""
    archives = []
    for name, tokens in (('long-files', ['13']), ('long-files-english', ['--pack-language', 'en', '13'])):
        folder = os.path.join(work, name)
        shutil.copytree(delivered, folder)
        long_function_files(folder)
        run = subprocess.run([cli] + tokens + ['generate'], cwd=folder, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
        if run.returncode != 0:
            sys.exit('%s: exit status %d\n%s' % (name, run.returncode, run.stderr.decode(errors='replace')))
        archive = os.path.join(folder, 'Oskenda3by_Velmaro.zip')
        problems = expected_trees.identity_problems(name, archive)
        if problems:
            sys.exit('\n'.join(problems))
        archives.append((name, archive))
    return archives


def compare(case, version, old, new):
    failures = []
    for name in sorted(set(old) - set(new)):
        failures.append('%s, %s: reads %s from the full copies but not from the archive' % (case, version, name))
    for name in sorted(set(new) - set(old)):
        failures.append('%s, %s: reads %s from the archive but not from the full copies' % (case, version, name))
    for name in sorted(set(old) & set(new)):
        if old[name] != new[name]:
            failures.append('%s, %s: %s differs' % (case, version, name))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--checker-dir', required=True)
    parser.add_argument('--cli', required=True)
    parser.add_argument('--every-copy', required=True)
    parser.add_argument('--delivered', required=True)
    args = parser.parse_args()
    sys.path.insert(0, args.checker_dir)
    import mccommands
    import mcpack
    import mcversions

    names = [p.name for p in mcversions.PROFILES.values() if p.pack_format is not None]
    if not names:
        print('the checker lists no version with a data pack format')
        return 1
    checkers = {name: mccommands.Checker(version=name) for name in names}
    failures, compared = [], 0
    with tempfile.TemporaryDirectory() as work:
        languages = {case: tokens[1] for case, tokens in generations.SELECTIONS if tokens[:1] == ['--pack-language']}
        languages['long-files-english'] = 'en'
        cases = generations.generate(args.cli, args.delivered, work)
        cases += long_files_generated(args.cli, args.delivered, work)
        for case, archive in cases:
            reference = os.path.join(work, case + '-every-copy.zip')
            pack = os.path.join(os.path.dirname(archive), 'workspace', 'datapack')
            language = [languages[case]] if case in languages else []
            run = subprocess.run([args.every_copy, pack, reference] + language, capture_output=True, text=True)
            if run.returncode != 0:
                print(run.stderr)
                return 1
            if meta_without_overlays(reference) != meta_without_overlays(archive):
                failures.append('%s: pack.mcmeta differs beyond its overlay entries' % case)
            with zipfile.ZipFile(reference) as old, zipfile.ZipFile(archive) as new:
                print('%s: %d entries (%d bytes) with full copies, %d (%d bytes) now' % (
                    case, len(old.namelist()), os.path.getsize(reference), len(new.namelist()),
                    os.path.getsize(archive)))
            for name in names:
                old_view = mcpack.release_view(reference, checkers[name])
                new_view = mcpack.release_view(archive, checkers[name])
                failures += compare(case, name, old_view, new_view)
                compared += len(new_view)
    for failure in failures:
        print(failure)
    print('%d releases, %d files compared, %d differ' % (len(names), compared, len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
