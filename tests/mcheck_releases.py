#!/usr/bin/env python3
"""Real generated archives (the first with nothing selected), checked as every
release the checker knows the data pack format of reads them: each must give 0
errors, its pack.mcmeta must be accepted by that release's rules and list the
pack as compatible (only 1.16.2-1.20.1, which read pack_format alone, may list
it as made for a newer version), and exactly the tick variant that release
cannot load must be reported as not loaded (the twin in 1.16, the 1.16 tick
where only the twin loads, none where an overlay leaves a single tick).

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
TWIN_FORMAT = (7, 0)
# From this format on, releases read min_format/max_format (major.minor) where an overlay gives them.
FIRST_MINMAX = (82, 0)
ANY_MINOR = 2 ** 31 - 1


def versions(python, checker):
    """(version, data pack format as (major, minor)) for every version with a recorded format."""
    listing = subprocess.run([python, checker, '--versions'], check=True, capture_output=True, text=True).stdout
    found = []
    for line in listing.splitlines():
        match = re.match(r'^(\S+)\s+covers .*?data pack format (\d+)(?:\.(\d+))?', line)
        if match:
            found.append((match.group(1), (int(match.group(2)), int(match.group(3) or 0))))
    return found


def read_meta(target):
    if target.endswith('.zip'):
        with zipfile.ZipFile(target) as archive:
            return json.loads(archive.read('pack.mcmeta').decode('utf-8'))
    with open(os.path.join(target, 'pack.mcmeta'), encoding='utf-8') as f:
        return json.load(f)


def format_version(value, top):
    value = value if isinstance(value, list) else [value]
    return (value[0], value[1] if len(value) > 1 else ANY_MINOR if top else 0)


def overlay_covers(entry, pack_format):
    """Whether a release of this format lays the overlay over the pack."""
    if pack_format >= FIRST_MINMAX and 'min_format' in entry:
        return format_version(entry['min_format'], False) <= pack_format <= format_version(entry['max_format'], True)
    low, high = entry['formats']
    return low <= pack_format[0] <= high


def expected_unloaded(pack_format, meta):
    if any(overlay_covers(entry, pack_format) for entry in meta.get('overlays', {}).get('entries', [])):
        return []
    return [TWIN] if pack_format < TWIN_FORMAT else [TICK]


def meta_verdicts(report):
    """What the release makes of pack.mcmeta, as failures: refused (an error there), or listed as incompatible."""
    return ['pack.mcmeta: %s' % p['message'] for p in report['problems']
            if p['file'].endswith('pack.mcmeta') and 'incompatible' in p['message'] and p['severity'] == 'warning']


def check(python, checker, releases, target):
    """Checks one pack folder or archive as every release reads it; the number of failed checks."""
    meta = read_meta(target)
    failures = 0
    print('== %s' % target)
    for version, pack_format in releases:
        run = subprocess.run([python, checker, '--json', '--version', version, target], capture_output=True, text=True)
        report = json.loads(run.stdout)
        unloaded = sorted(os.path.basename(p['file']) for p in report['problems']
                          if p['severity'] == 'note' and 'not loaded in this release' in p['message'])
        expected = expected_unloaded(pack_format, meta)
        print('%-7s %s' % (version, report['summary']))
        for problem in report['problems']:
            if problem['severity'] == 'error':
                print('  %s:%s: error: %s' % (problem['file'], problem['line'], problem['message']))
        if report['errors'] != 0:
            failures += 1
        for verdict in meta_verdicts(report):
            print('  ' + verdict)
            failures += 1
        if unloaded != expected:
            print('  tick variants not loaded: %s, expected %s' % (unloaded or 'none', expected or 'none'))
            failures += 1
    return failures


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
            failures += check(python, args.checker, releases, target)
    print('%d failed checks' % failures)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
