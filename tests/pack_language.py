"""The English archives of tests/expected/, made by the real oskenda-cli, read
back with zipfile: no function file holds a Chinese character, in the base
pack and in every release's copy, nor the description in pack.mcmeta, and every copy that the Chinese archive of
the same selection holds is there. The texts the player edited are not the
delivered ones; the delivered folder has none."""
import argparse
import re
import sys
import tempfile
import zipfile

import generations

HAN = re.compile(r'[\u3000-\u303f\u3400-\u9fff\uff00-\uffef]')


def chinese_lines(archive):
    """[(entry, line)] of the archive's function files and pack.mcmeta that hold a Chinese character."""
    found = []
    with zipfile.ZipFile(archive) as z:
        for name in z.namelist():
            if name.endswith('.mcfunction') or name == 'pack.mcmeta':
                for line in z.read(name).decode('utf-8').split('\r\n'):
                    if HAN.search(line):
                        found.append((name, line))
    return found


def functions(archive):
    with zipfile.ZipFile(archive) as z:
        return sorted(name for name in z.namelist() if name.endswith('.mcfunction'))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cli', required=True)
    parser.add_argument('--delivered', required=True)
    args = parser.parse_args()
    english = [(case, tokens) for case, tokens in generations.SELECTIONS if tokens[:1] == ['--pack-language']]
    if not english:
        print('no case of tests/expected/ names a language')
        return 1
    # The same selections in Chinese, for the list of copies.
    generations.SELECTIONS[:] = english + [(case + '-zh', tokens[2:]) for case, tokens in english]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        archives = dict(generations.generate(args.cli, args.delivered, work))
        for case, _tokens in english:
            for name, line in chinese_lines(archives[case]):
                failures.append('%s: %s: %s' % (case, name, line[:160]))
            if functions(archives[case]) != functions(archives[case + '-zh']):
                failures.append('%s: its function files are not those of the Chinese archive' % case)
            if not chinese_lines(archives[case + '-zh']):
                failures.append('%s: the Chinese archive holds no Chinese text to compare with' % case)
    for failure in failures[:40]:
        print(failure)
    print('%d English archives, %d failures' % (len(english), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
