"""The manual pages, English in man1 and Chinese in zh_CN/man1: each says what
its program's --help says in that language, --help and --version answer
without starting anything, the English pages read with no locale set, and
every page adjusts left, since groff cannot justify lines of Chinese text.

Usage: tst_manpages.py VERSION <folder of the manual pages> PROGRAM...
  (the programs oskenda, oskenda-cli and oskenda-launch, by path)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

VERSION, PAGES, PROGRAM_PATHS = sys.argv[1], sys.argv[2], sys.argv[3:]
PROGRAMS = {os.path.basename(path): path for path in PROGRAM_PATHS}
NAMES = ["oskenda", "oskenda-cli", "oskenda-launch"]

# Per language: the page folder, a locale of it, and how --help marks its parts.
LANGUAGES = {
    "English": dict(folder=PAGES, locale="en_US.UTF-8", usage="Usage: ", exit="Exit status: ",
                    status=r"(\d+) ([^;.]+)",
                    headings={h: h for h in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS")}),
    # The section headings as the Chinese pages of Debian write them.
    "Chinese": dict(folder=os.path.join(PAGES, "zh_CN"), locale="zh_CN.UTF-8", usage="用法：", exit="退出状态：",
                    status=r"(\d+) ([^；。]+)",
                    headings={"NAME": "名称", "SYNOPSIS": "概述", "DESCRIPTION": "描述", "OPTIONS": "选项",
                              "EXIT STATUS": "退出状态"}),
}


def plain(roff):
    """The text of one roff line: requests, font changes and break points removed."""
    roff = re.sub(r"^\.(B|I|BR|IR|RB|BI)\s+", "", roff)
    roff = re.sub(r"\\f[BIRP]", "", roff)
    return roff.replace("\\:", "").replace("\\-", "-").removesuffix("\\c").strip()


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
            items.append((term, " ".join(b for b in body if b) if body and body[0].isascii() else "".join(body)))
        else:
            i += 1
    return items


def environment(**variables):
    """The test's environment without a locale or a display, plus VARIABLES."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(variables)
    return env


def run(name, argument, env):
    # An empty folder: a program that started for real would miss its dictionaries.
    with tempfile.TemporaryDirectory() as folder:
        # The launcher as the build configures it, without its mode of an installed program.
        command = ["sh", PROGRAMS[name]] if name == "oskenda-launch" else [PROGRAMS[name]]
        return subprocess.run(command + [argument], capture_output=True, env=env, cwd=folder, timeout=60)


def help_text(name, locale):
    done = run(name, "--help", environment(LC_ALL=locale))
    if done.returncode != 0:
        raise AssertionError(f"{name} --help: exit status {done.returncode}, {done.stderr!r}")
    return done.stdout.decode("utf-8").rstrip("\n").split("\n")


class PagesAgreeWithHelp(unittest.TestCase):
    def cases(self):
        """(language, program, the language's help conventions, --help lines, page sections) of every page."""
        return [(language, name, conventions, help_text(name, conventions["locale"]),
                 sections(os.path.join(conventions["folder"], name + ".1")))
                for language, conventions in LANGUAGES.items() for name in NAMES]

    def test_synopsis(self):
        for language, name, conventions, help, page in self.cases():
            with self.subTest(language=language, program=name):
                usage = help[0]
                self.assertTrue(usage.startswith(conventions["usage"]), usage)
                synopsis = " ".join(plain(l) for l in page[conventions["headings"]["SYNOPSIS"]] if l.strip())
                self.assertEqual(synopsis, usage[len(conventions["usage"]):])

    def test_description_opens_with_the_help_summary(self):
        for language, name, conventions, help, page in self.cases():
            with self.subTest(language=language, program=name):
                first = next(plain(l) for l in page[conventions["headings"]["DESCRIPTION"]] if l.strip())
                self.assertEqual(first, help[1])

    def test_options(self):
        for language, name, conventions, help, page in self.cases():
            with self.subTest(language=language, program=name):
                expected = [tuple(re.split(r"\s{2,}", line.strip(), maxsplit=1)) for line in help if line.startswith("  ")]
                self.assertTrue(expected)
                self.assertEqual(tagged_paragraphs(page[conventions["headings"]["OPTIONS"]]), expected)

    def test_exit_status(self):
        for language, name, conventions, help, page in self.cases():
            with self.subTest(language=language, program=name):
                line = next(l for l in help if l.startswith(conventions["exit"]))
                expected = re.findall(conventions["status"], line[len(conventions["exit"]):])
                self.assertTrue(expected, line)
                self.assertEqual(tagged_paragraphs(page[conventions["headings"]["EXIT STATUS"]]), expected)

    def test_no_help_line_goes_unchecked(self):
        # A line added to --help that none of the checks above reads.
        for language, name, conventions, help, page in self.cases():
            with self.subTest(language=language, program=name):
                for line in help[2:]:
                    self.assertTrue(line.startswith(("  ", conventions["exit"])), f"a --help line the page does not carry: {line}")


class HelpAndVersion(unittest.TestCase):
    def test_chinese_where_the_locale_is_not_english(self):
        for name in NAMES:
            chinese = help_text(name, "zh_CN.UTF-8")
            for locale in ("C.UTF-8", "de_DE.UTF-8", ""):
                with self.subTest(program=name, locale=locale):
                    self.assertEqual(help_text(name, locale), chinese)
            # Chinese preferred to English; LANGUAGE has no say under C.
            for variables in (dict(LANG="en_US.UTF-8", LANGUAGE="zh_CN:en"), dict(LANG="C.UTF-8", LANGUAGE="en")):
                with self.subTest(program=name, environment=variables):
                    done = run(name, "--help", environment(**variables))
                    self.assertEqual(done.stdout.decode("utf-8").rstrip("\n").split("\n"), chinese)

    def test_english_by_the_message_language(self):
        english = {name: help_text(name, "en_US.UTF-8") for name in NAMES}
        for variables in (dict(LANG="en_GB.UTF-8"), dict(LANG="zh_CN.UTF-8", LC_MESSAGES="en_US.UTF-8"),
                          dict(LANG="zh_CN.UTF-8", LANGUAGE="en_US:zh_CN"),
                          dict(LANG="de_DE.UTF-8", LANGUAGE="de:en")):
            for name in NAMES:
                with self.subTest(program=name, environment=variables):
                    done = run(name, "--help", environment(**variables))
                    self.assertEqual(done.stdout.decode("utf-8").rstrip("\n").split("\n"), english[name])

    def test_version(self):
        for name in NAMES:
            with self.subTest(program=name):
                done = run(name, "--version", environment())
                self.assertEqual((done.returncode, done.stdout.decode("utf-8"), done.stderr), (0, f"{name} {VERSION}\n", b""))

    def test_help_starts_nothing(self):
        # No display and no dictionaries: a window, or the launcher's folder, would fail or appear.
        with tempfile.TemporaryDirectory() as home:
            for name in NAMES:
                with self.subTest(program=name):
                    done = run(name, "--help", environment(HOME=home))
                    self.assertEqual((done.returncode, done.stderr), (0, b""))
            self.assertEqual(os.listdir(home), [])


class EveryPage(unittest.TestCase):
    def pages(self):
        """(language, path, bytes) of every page."""
        result = []
        for language, conventions in LANGUAGES.items():
            for name in NAMES:
                path = os.path.join(conventions["folder"], name + ".1")
                with open(path, "rb") as f:
                    result.append((language, path, f.read()))
        return result

    def test_left_adjustment_before_any_text(self):
        for _, path, text in self.pages():
            with self.subTest(page=path):
                lines = [l for l in text.decode("utf-8").split("\n") if l and not l.startswith(('.\\"', ".TH"))]
                self.assertEqual(lines[0], ".ad l")

    def test_chinese_pages_head_their_sections_in_chinese(self):
        for language, path, text in self.pages():
            if language == "Chinese":
                with self.subTest(page=path):
                    headings = [l for l in text.decode("utf-8").split("\n") if l.startswith(".SH ")]
                    self.assertTrue(headings)
                    self.assertEqual([h for h in headings if h.isascii()], [])
                    self.assertIn(".SH 名称", headings)

    def test_no_space_after_chinese_punctuation(self):
        for language, path, text in self.pages():
            if language == "Chinese":
                with self.subTest(page=path):
                    self.assertEqual(re.findall(r"[。，；：、）](?:\\:)* \S", text.decode("utf-8")), [])

    def test_chinese_pages_render_without_stray_spaces_or_broken_names(self):
        # As man shows them on an 80-column terminal: groff puts a space where
        # a source line ends, which Chinese text must not have after its
        # punctuation, and an archive name must stay on one line.
        groff = shutil.which("groff")
        if not groff:
            self.skipTest("groff is missing")
        for language, path, _ in self.pages():
            if language == "Chinese":
                with self.subTest(page=path):
                    done = subprocess.run([groff, "-k", "-Tutf8", "-mandoc", "-rLL=78n", "-P-cbou", path],
                                          capture_output=True, env=environment(LC_ALL="C.UTF-8"), timeout=60)
                    shown = done.stdout.decode("utf-8")
                    self.assertEqual(re.findall(r".{0,12}[。，；：、）] .{0,12}", shown), [])
                    for line in shown.split("\n"):
                        if "by_Velmaro.zip" in line:
                            self.assertIn("Oskenda", line.split("by_Velmaro.zip")[0], line)

    def test_english_pages_read_without_a_locale(self):
        # Under the C locale, man shows every non-ASCII character as "?".
        for language, path, text in self.pages():
            if language == "English":
                with self.subTest(page=path):
                    self.assertTrue(text.isascii(), [l for l in text.decode("utf-8").split("\n") if not l.isascii()])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
