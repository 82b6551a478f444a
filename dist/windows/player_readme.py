#!/usr/bin/env python3
"""The players' README the Windows zip and installer carry, as HTML, from
README.md's players' sections, so that the two never drift apart: the opening
description, the Windows players' steps in Chinese and English, both players'
guides and the licence; none of the developers' part.

    player_readme.py README.md OUTPUT.html VERSION
"""
import html
import re
import sys

# The sections taken, by their heading; each runs to the next heading of its
# level or above.
SECTIONS = ["#### 玩家：安装和运行", "## 玩家指南", "#### Players: install and run", "## Players' guide",
            "## Licence"]


def sections(lines):
    """The opening description, then each section named above."""
    opening = []
    for line in lines[1:]:
        if line.startswith("!["):
            break
        opening.append(line)
    # The developers' one-line commands before it are theirs.
    while opening and not opening[0].startswith("A desktop tool"):
        opening.pop(0)
    taken = [opening]
    for heading in SECTIONS:
        try:
            start = lines.index(heading)
        except ValueError:
            sys.exit("player_readme.py: README.md has no section %r" % heading)
        level = len(heading) - len(heading.lstrip("#"))
        end = start + 1
        while end < len(lines) and not re.match(r"#{1,%d} " % level, lines[end]):
            end += 1
        taken.append(lines[start:end])
    return taken


def inline(text):
    text = html.escape(text, quote=False)
    text = re.sub(r"`([^`]+)`", r"<code>\1</code>", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"<strong>\1</strong>", text)
    # Links lead into the repository, which the player does not have: their text stays.
    text = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", text)
    return text


def to_html(lines):
    out = []
    paragraph = []
    items = []  # (kind, text)
    table = []
    code = []

    def flush():
        nonlocal paragraph, items, table, code
        if paragraph:
            out.append("<p>%s</p>" % inline(" ".join(paragraph)))
        if items:
            kind = items[0][0]
            out.append("<%s>%s</%s>" % (kind, "".join("<li>%s</li>" % inline(t) for _, t in items), kind))
        if table:
            rows = [[c.strip() for c in row.strip().strip("|").split("|")] for row in table]
            body = [r for r in rows[1:] if not all(re.fullmatch(r":?-+:?", c) for c in r)]
            out.append("<table><tr>%s</tr>%s</table>" % (
                "".join("<th>%s</th>" % inline(c) for c in rows[0]),
                "".join("<tr>%s</tr>" % "".join("<td>%s</td>" % inline(c) for c in r) for r in body)))
        if code:
            out.append("<pre>%s</pre>" % html.escape("\n".join(code).strip("\n")))
        paragraph, items, table, code = [], [], [], []

    for line in lines:
        if code and (line.startswith("    ") or not line.strip()):
            code.append(line[4:])
            continue
        if line.startswith("    ") and not paragraph and not items:
            flush()
            code.append(line[4:])
            continue
        heading = re.match(r"(#{1,6}) (.*)", line)
        bullet = re.match(r"(- |\d+\. )(.*)", line)
        if heading:
            flush()
            level = min(len(heading.group(1)), 4)
            out.append("<h%d>%s</h%d>" % (level, inline(heading.group(2)), level))
        elif line.startswith("|"):
            if not table:
                flush()
            table.append(line)
        elif bullet:
            if paragraph or table:
                flush()
            items.append(("ul" if bullet.group(1) == "- " else "ol", bullet.group(2)))
        elif not line.strip():
            if not items:
                flush()
        elif items and line.startswith("   "):
            items[-1] = (items[-1][0], items[-1][1] + " " + line.strip())
        else:
            if items:
                flush()
            paragraph.append(line.strip())
    flush()
    return out


def main():
    source, output, version = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        lines = f.read().split("\n")
    body = []
    for part in sections(lines):
        body += to_html(part)
    page = ("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>Oskenda生成器-Velmaro %s</title>\n<style>\n"
            "body { font-family: \"Microsoft YaHei\", \"Segoe UI\", sans-serif; max-width: 60em; margin: 2em auto;"
            " padding: 0 1em; line-height: 1.5 }\n"
            "table { border-collapse: collapse } td, th { border: 1px solid #999; padding: 0.3em; vertical-align: top }\n"
            "code, pre { background: #f2f2f2 } pre { padding: 0.5em; overflow-x: auto }\n"
            "</style>\n</head>\n<body>\n<h1>Oskenda生成器-Velmaro %s</h1>\n%s\n</body>\n</html>\n"
            % (version, version, "\n".join(body)))
    # CRLF, for Notepad of older Windows.
    with open(output, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()
