"""The manual pages: oskenda-cli's says what its --help says, and every page
adjusts left, since groff cannot justify lines of Chinese text.

Usage: tst_manpages.py <oskenda-cli> <folder of the manual pages>
"""
import os
import re
import subprocess
import sys
import unittest

CLI, PAGES = sys.argv[1], sys.argv[2]
PAGE_NAMES = ["oskenda.1", "oskenda-cli.1", "oskenda-launch.1"]


def plain(roff):
    """The text of one roff line: requests, font changes and break points removed."""
    roff = re.sub(r"^\.(B|I|BR|IR|RB|BI)\s+", "", roff)
    roff = re.sub(r"\\f[BIRP]", "", roff)
    return roff.replace("\\:", "").replace("\\-", "-").strip()


def sections(path):
    """{section name: [roff lines]} of a manual page."""
    result, current = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if line.startswith(".SH "):
                current = line[4:].strip().strip('"')
                result[current] = []
            elif current is not None:
                result[current].append(line)
    return result


def tagged_paragraphs(lines):
    """[(term, text)] of the .TP paragraphs."""
    items, i = [], 0
    while i < len(lines):
        if lines[i] == ".TP" and i + 1 < len(lines):
            term, body, i = plain(lines[i + 1]), [], i + 2
            while i < len(lines) and not lines[i].startswith("."):
                body.append(plain(lines[i]))
                i += 1
            items.append((term, "".join(body)))
        else:
            i += 1
    return items


def help_text():
    run = subprocess.run([CLI, "--help"], capture_output=True, check=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return run.stdout.decode("utf-8").rstrip("\n").split("\n")


class CliPageAgreesWithHelp(unittest.TestCase):
    def setUp(self):
        self.help = help_text()
        self.page = sections(os.path.join(PAGES, "oskenda-cli.1"))

    def test_synopsis(self):
        usage = self.help[0]
        self.assertTrue(usage.startswith("用法："), usage)
        synopsis = " ".join(plain(l) for l in self.page["SYNOPSIS"] if l.strip())
        self.assertEqual(synopsis, usage[len("用法："):])

    def test_description_opens_with_the_help_summary(self):
        first = next(plain(l) for l in self.page["DESCRIPTION"] if l.strip())
        self.assertEqual(first, self.help[1])

    def test_options(self):
        expected = [tuple(re.split(r"\s{2,}", line.strip(), maxsplit=1))
                    for line in self.help if line.startswith("  ")]
        self.assertTrue(expected)
        self.assertEqual(tagged_paragraphs(self.page["OPTIONS"]), expected)

    def test_exit_status(self):
        line = next(l for l in self.help if l.startswith("退出状态："))
        expected = re.findall(r"(\d+) ([^；。]+)", line[len("退出状态："):])
        self.assertEqual(len(expected), 3, line)
        self.assertEqual(tagged_paragraphs(self.page["EXIT STATUS"]), expected)

    def test_no_help_line_goes_unchecked(self):
        # A line added to --help that none of the checks above reads.
        for line in self.help:
            with self.subTest(line=line):
                self.assertTrue(line.startswith(("用法：", "  ", "退出状态：")) or line == self.help[1],
                                "a --help line the manual page does not carry")


class EveryPageAdjustsLeft(unittest.TestCase):
    def test_left_adjustment_before_any_text(self):
        for name in PAGE_NAMES:
            with self.subTest(page=name):
                with open(os.path.join(PAGES, name), encoding="utf-8") as f:
                    lines = [l for l in f.read().split("\n") if l and not l.startswith(('.\\"', ".TH"))]
                self.assertEqual(lines[0], ".ad l")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
