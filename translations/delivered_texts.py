"""The delivered texts a translation may replace, as a C++ file lupdate reads:
the dictionaries' names (context ContractName) and every text of the pack's
functions (context PackText), from the template pack's function files and the
function lines that functions/ writes, and the pack's description. A text is the string of a JSON string
in a command, a comment's text after its '#', or a chat entry's text. The
translations themselves live in the .ts files."""
import argparse
import json
import re
import sys
from pathlib import Path

HAN = re.compile(r'[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]')
JSON_STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
C_LITERAL = re.compile(r'(?<![A-Za-z_(])"((?:[^"\\\n]|\\.)*)"')


def line_texts(line):
    """The texts of one function line, in order."""
    stripped = line.lstrip()
    if stripped.startswith('#'):
        return [stripped[1:]] if HAN.search(stripped) else []
    return [text for text in (json.loads('"%s"' % m) for m in JSON_STRING.findall(line)) if HAN.search(text)]


def function_texts(pack):
    texts = []
    for path in sorted(pack.rglob('*.mcfunction')):
        for line in path.read_text(encoding='utf-8').splitlines():
            texts += line_texts(line)
    return texts


def source_texts(folder):
    """The texts of the plain string literals in functions/: a literal holding
    a quote or beginning with '#' is a function line, any other a chat text.
    Literals passed to a call (QStringLiteral, a message) are not the pack's."""
    texts = []
    for path in sorted(folder.glob('*.cpp')):
        for literal in C_LITERAL.findall(path.read_text(encoding='utf-8')):
            text = literal.replace('\\"', '"').replace('\\\\', '\\')
            if not HAN.search(text):
                continue
            texts += line_texts(text) if ('"' in text or text.lstrip().startswith('#')) else [text]
    return texts


def names(delivered):
    found = []
    for name in ('cvqxdic.json', 'mpqxdic.json'):
        found += [v for v in json.loads((delivered / name).read_text(encoding='utf-8')).values() if isinstance(v, str)]
    return found


def c_string(text):
    return '"%s"' % text.replace('\\', '\\\\').replace('"', '\\"')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--delivered', required=True, type=Path)
    parser.add_argument('--functions', required=True, type=Path)
    parser.add_argument('--output', required=True, type=Path)
    args = parser.parse_args()
    entries = [('ContractName', t) for t in names(args.delivered)]
    pack = args.delivered / 'workspace' / 'datapack'
    entries += [('PackText', t) for t in function_texts(pack)]
    # The description the game's pack list shows.
    description = json.loads((pack / 'pack.mcmeta').read_text(encoding='utf-8'))['pack']['description']
    entries += [('PackText', description)] if isinstance(description, str) and HAN.search(description) else []
    entries += [('PackText', t) for t in source_texts(args.functions)]
    seen = set()
    lines = ['// Written by translations/delivered_texts.py for lupdate; not compiled.',
             '#include <QtGlobal>', 'static const char *const texts[][2] = {']
    for context, text in entries:
        if (context, text) in seen:
            continue
        seen.add((context, text))
        lines.append('    QT_TRANSLATE_NOOP(%s, %s),' % (c_string(context), c_string(text)))
    lines.append('};')
    content = '\n'.join(lines) + '\n'
    # Written only when it changes, so that nothing is rebuilt for nothing.
    if not args.output.exists() or args.output.read_text(encoding='utf-8') != content:
        args.output.parent.mkdir(parents=True, exist_ok=True)
        args.output.write_text(content, encoding='utf-8')
    return 0


if __name__ == '__main__':
    sys.exit(main())
