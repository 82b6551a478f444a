#!/usr/bin/env python3
"""Real generated archives (the first with nothing selected), checked as every release the
checker knows the data pack format of reads them: each must give 0 errors, and
exactly the tick variant that release cannot load must be reported as not
loaded (the twin in 1.16, the 1.16 tick where only the twin loads, none where
an overlay leaves a single tick).

    mcheck_releases.py --checker MCHECK_PY --cli OSKENDA_CLI --delivered DELIVERED_DIR
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import zipfile

import generations
TICK = 'tick.mcfunction'
TWIN = 'tick_1_17.mcfunction'
# The first data pack format whose releases read `item replace` and not `replaceitem`.
TWIN_FORMAT = 7


def versions(python, checker):
    """(version, data pack format) for every version with a recorded format."""
    listing = subprocess.run([python, checker, '--versions'], check=True, capture_output=True, text=True).stdout
    found = []
    for line in listing.splitlines():
        match = re.match(r'^(\S+)\s+covers .*?data pack format (\d+)', line)
        if match:
            found.append((match.group(1), int(match.group(2))))
    return found


def overlay_formats(target):
    """The formats the target's overlays cover, read from its pack.mcmeta."""
    if target.endswith('.zip'):
        with zipfile.ZipFile(target) as archive:
            meta = json.loads(archive.read('pack.mcmeta').decode('utf-8'))
    else:
        with open(os.path.join(target, 'pack.mcmeta'), encoding='utf-8') as f:
            meta = json.load(f)
    covered = set()
    for entry in meta.get('overlays', {}).get('entries', []):
        low, high = entry['formats']
        covered.update(range(low, high + 1))
    return covered


def expected_unloaded(pack_format, covered):
    if pack_format in covered:
        return []
    return [TWIN] if pack_format < TWIN_FORMAT else [TICK]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--checker', required=True)
    parser.add_argument('--cli', required=True)
    parser.add_argument('--delivered', required=True)
    args = parser.parse_args()
    python = sys.executable

    releases = versions(python, args.checker)
    if not releases:
        print('the checker lists no version with a data pack format')
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        archives = generations.generate(args.cli, args.delivered, work)
        # The template pack holds no overlays: only its archives are what a release reads.
        targets = [path for _, path in archives]
        for target in targets:
            covered = overlay_formats(target)
            print('== %s' % target)
            for version, pack_format in releases:
                run = subprocess.run([python, args.checker, '--json', '--version', version, target],
                                     capture_output=True, text=True)
                report = json.loads(run.stdout)
                unloaded = sorted(os.path.basename(p['file']) for p in report['problems']
                                  if p['severity'] == 'note' and 'not loaded in this release' in p['message'])
                expected = expected_unloaded(pack_format, covered)
                print('%-7s %s' % (version, report['summary']))
                for problem in report['problems']:
                    if problem['severity'] == 'error':
                        print('  %s:%s: error: %s' % (problem['file'], problem['line'], problem['message']))
                if report['errors'] != 0:
                    failures += 1
                if unloaded != expected:
                    print('  tick variants not loaded: %s, expected %s' % (unloaded or 'none', expected or 'none'))
                    failures += 1
    print('%d failed checks' % failures)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
