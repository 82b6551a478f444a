#!/usr/bin/env python3
"""The Windows programs under Wine, against this build's oskenda-cli.

oskenda-cli.exe runs a table of selections and faults in one base folder, the
Linux oskenda-cli in an identical one (same files, same times); their exit
statuses, standard output and error, reports, the files left in the base
folder and every archive (read back with zipfile) must be equal, up to these
normalisations:

- paths: the Windows run names its base folder as Wine's drive Z: with
  backslashes; both are replaced by <BASE> and the separators by '/';
- entry order: each platform lists a folder in its own order, so entries are
  compared by name;
- entry times: each entry holds its file's modification time in local time,
  and the function files are written anew by each run, so each archive is
  checked against its own tree;
- external attributes: Windows has no file modes; its entries are
  0100644 (a read-only file 0100444), the Linux entries the file's mode.

Then the faults only Windows has (a read-only archive, an archive that another
program holds open, a killed generation's lock and temporary file), the
window started on an Xvfb server at 96 dpi, whose screenshot is kept as
windows-window.png in the working directory of the test for a reader to look
at, and a failed start of the window, which must show a message box.

Then the installer: a silent install (/S) into the prefix, its Start-menu
entry, Apps & features entry and both executables' icon and version resources
(read back with wrestool); the installed oskenda-cli against Linux's on a
fresh pair of folders; the installed window, started from the shortcut's
target, seeding Documents\Oskenda under the prefix (its screenshot kept as
windows-installed.png); an install over it upgrading in place; the
uninstaller leaving the working folder. The window's language follows the
Windows display language both ways; a click on the window's generate button
leaves an archive and a message in the notification area (its screenshot
windows-tray.png); and a path deeper than 260
characters works (a template-pack file that deep, against Linux).

The base folder's name holds Chinese and a character beyond the BMP.

    tst_windows.py --linux-cli CLI --windows-build DIR --delivered DIR --tests DIR

Exits 77 (skipped) when DIR holds no cross build (scripts/windows makes one).
"""
import argparse
import json
import os
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

import generations

SKIPPED = 77
BASE_NAME = "基础文件夹-\U0001d11e"
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
CJK_FONT = "WenQuanYi Micro Hei"

BROAD = generations.SELECTIONS[1][1]
HARDCORE = generations.SELECTIONS[2][1]
HIGHEST = "13 23 33 46 54 65 75 82 91 103 121 132 142 152 165 172 183 192 203 211 233".split()
KEPT_TOKENS = ["13", "23", "1000", "1020"]
KEPT_ARCHIVE = "Oskenda6by_Velmaro.zip"  # (3 + 3) * 1.5 * 0.7 = 6.3


def fail(message):
    raise AssertionError(message)


class Wine:
    """One fresh prefix for the whole run, with no display unless asked for."""

    def __init__(self, work):
        self.prefix = os.path.join(work, "prefix")
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        # No Mono or Gecko installer dialogs; no debug chatter on standard error.
        # A home of its own, since Wine links the prefix's Documents to the home's.
        home = os.path.join(work, "home")
        os.makedirs(home)
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                        WINEARCH="win64", HOME=home)
        self.env.pop("QT_QPA_PLATFORM", None)
        run = subprocess.run([WINE, "wineboot", "--init"], env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, timeout=300)
        if run.returncode != 0:
            fail("wineboot --init: exit status %d\n%s" % (run.returncode, run.stdout.decode(errors="replace")))
        # In one regedit: the null driver, since Qt's event loop makes a
        # hidden window, which needs a driver even where no screen is; the
        # window's Chinese texts in the font Debian gives Wine, as a Chinese
        # Windows would have them in its own; 96 dpi whatever the X server says.
        fonts = ("SimSun", "NSimSun", "Microsoft YaHei", "SimHei", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma",
                 "Segoe UI")
        settings = os.path.join(work, "settings.reg")
        with open(settings, "w", encoding="utf-16") as f:
            f.write("Windows Registry Editor Version 5.00\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]\r\n\"Graphics\"=\"null\"\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"
                    + "".join('"%s"="%s"\r\n' % (font, CJK_FONT) for font in fonts)
                    + "\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\"LogPixels\"=dword:00000060\r\n")
        run = subprocess.run([WINE, "regedit", "/S", windows_path(settings)], env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, timeout=120)
        if run.returncode != 0:
            fail("regedit: %s" % run.stdout.decode(errors="replace"))
        # Wine's display language follows the locale a program starts in, and
        # its file names need that locale's UTF-8: the two the window is shown
        # in, compiled here, since a build machine has C.UTF-8 alone.
        self.locales = os.path.join(work, "locales")
        os.makedirs(self.locales)
        for name in ("zh_CN", "en_US"):
            run = subprocess.run(["localedef", "-i", name, "-f", "UTF-8", os.path.join(self.locales, name + ".UTF-8")],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            if run.returncode not in (0, 1) or not os.path.isdir(os.path.join(self.locales, name + ".UTF-8")):
                fail("localedef %s (the locales package): %s" % (name, run.stdout.decode(errors="replace")))
        # The user's Documents as a folder of the prefix, as a Windows profile has it.
        (self.user,) = [u for u in os.listdir(os.path.join(self.prefix, "drive_c", "users")) if u != "Public"]
        self.documents = os.path.join(self.prefix, "drive_c", "users", self.user, "Documents")
        if os.path.islink(self.documents):
            os.remove(self.documents)
            os.mkdir(self.documents)

    def linux_path(self, path):
        """The prefix's file behind a C: path."""
        if not re.match(r"[Cc]:\\", path):
            fail("not on drive C: %r" % path)
        return os.path.join(self.prefix, "drive_c", *path[3:].split("\\"))

    def registry(self, key, name, value, kind="REG_SZ"):
        run = subprocess.run([WINE, "reg", "add", key, "/v", name, "/t", kind, "/d", value, "/f"], env=self.env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        if run.returncode != 0:
            fail("reg add %s %s: %s" % (key, name, run.stdout.decode(errors="replace")))

    def popen(self, argv, cwd, env=None, **kwargs):
        return subprocess.Popen([WINE] + argv, cwd=cwd, env=dict(self.env, **(env or {})), **kwargs)

    def close(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, timeout=60)


def windows_path(path):
    """The name Wine's drive Z: gives a Linux path."""
    return "Z:" + path.replace("/", "\\")


def normalised(value, base, windows):
    """Texts, or every text inside a report."""
    if isinstance(value, dict):
        return {k: normalised(v, base, windows) for k, v in value.items()}
    if isinstance(value, list):
        return [normalised(v, base, windows) for v in value]
    if not isinstance(value, str):
        return value
    if windows:
        value = value.replace(windows_path(base), "<BASE>").replace("\\", "/")
    return value.replace(base, "<BASE>")


def finish(process, timeout=120):
    """Its output, or a failure once the time is up (a program that waits for a dialog nobody sees)."""
    try:
        return process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        fail("%r still ran after %d s" % (process.args, timeout))


class Run:
    def __init__(self, status, stdout, stderr, report):
        self.status, self.stdout, self.stderr, self.report = status, stdout, stderr, report


def run_cli(argv, base, reports, windows, wine, cli):
    report = os.path.join(reports, "windows.json" if windows else "linux.json")
    if os.path.exists(report):
        os.remove(report)
    shown = windows_path(report) if windows else report
    command = ["--report", shown] + argv
    if windows:
        process = wine.popen([cli] + command, cwd=base, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    else:
        # A runtime folder of its own, so that Qt has no warning about it to print.
        runtime = os.path.join(reports, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        process = subprocess.Popen([cli] + command, cwd=base, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime))
    stdout, stderr = finish(process)
    data = None
    if os.path.exists(report):
        with open(report, "rb") as f:
            data = normalised(json.loads(f.read().decode("utf-8")), base, windows)
    return Run(process.returncode, normalised(stdout.decode("utf-8"), base, windows),
               normalised(stderr.decode("utf-8"), base, windows), data)


def tree(base):
    """Every file below the base folder, and each archive's bytes."""
    found = {}
    for folder, dirs, files in os.walk(base):
        for name in dirs + files:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, base)
            found[rel] = "folder" if os.path.isdir(path) and not os.path.islink(path) else "file"
    return found


def raw_data(path, info):
    """The entry's data as stored, read past its local header."""
    with open(path, "rb") as f:
        f.seek(info.header_offset)
        header = f.read(30)
        if header[:4] != b"PK\x03\x04":
            fail("%s: no local header for %s" % (path, info.filename))
        name_length, extra_length = struct.unpack("<HH", header[26:30])
        f.seek(info.header_offset + 30 + name_length + extra_length)
        return f.read(info.compress_size)


def dos_time(path):
    t = time.localtime(int(os.stat(path).st_mtime))
    return (t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec - t.tm_sec % 2)


FIELDS = ("compress_type", "CRC", "compress_size", "file_size", "flag_bits", "create_system", "create_version",
          "extract_version", "internal_attr", "extra", "comment")


def is_derived(name):
    """An overlay's copy, which the generation derives into the archive alone."""
    return name.split("/", 1)[0].startswith("overlay_")


def compare_archives(linux_zip, windows_zip, linux_pack, windows_pack):
    with zipfile.ZipFile(linux_zip) as a, zipfile.ZipFile(windows_zip) as b:
        left = {i.filename: i for i in a.infolist()}
        right = {i.filename: i for i in b.infolist()}
        if sorted(left) != sorted(right):
            fail("entries differ: only Linux %s, only Windows %s"
                 % (sorted(set(left) - set(right)), sorted(set(right) - set(left))))
        if len(right) != len(b.infolist()):
            fail("%s: an entry name twice" % windows_zip)
        for name in sorted(left):
            x, y = left[name], right[name]
            for field in FIELDS:
                if getattr(x, field) != getattr(y, field):
                    fail("%s: %s %r on Linux, %r on Windows" % (name, field, getattr(x, field), getattr(y, field)))
            if raw_data(linux_zip, x) != raw_data(windows_zip, y):
                fail("%s: deflated differently" % name)
            if a.read(name) != b.read(name):
                fail("%s: different bytes" % name)
            # The overlays' copies exist in the archive alone: made by each
            # generation, with its time and a plain file's attributes.
            if is_derived(name):
                for info in (x, y):
                    if info.external_attr >> 16 != 0o100644:
                        fail("%s: attributes %o of a derived copy" % (name, info.external_attr >> 16))
                continue
            # Normalisations: the time against each entry's own file, the
            # modes against what each platform has.
            for info, pack in ((x, linux_pack), (y, windows_pack)):
                if info.date_time != dos_time(os.path.join(pack, name)):
                    fail("%s: time %r, its file's local time %r" % (name, info.date_time,
                                                                    dos_time(os.path.join(pack, name))))
            mode = os.stat(os.path.join(linux_pack, name)).st_mode
            if x.external_attr >> 16 != mode & 0xFFFF:
                fail("%s: Linux attributes %o, the file's mode %o" % (name, x.external_attr >> 16, mode))
            readonly = not os.stat(os.path.join(windows_pack, name)).st_mode & stat.S_IWUSR
            if y.external_attr >> 16 != (0o100444 if readonly else 0o100644):
                fail("%s: Windows attributes %o" % (name, y.external_attr >> 16))


# Each row: the arguments after --report, and a change to the base folder
# made before the run, in both folders alike.
def bad_dictionary(base):
    with open(os.path.join(base, "cvqxdic.json"), "wb") as f:
        f.write(b'{"10": ')


def missing_pack(base):
    shutil.rmtree(os.path.join(base, "workspace", "datapack"))


def function_file_is_folder(base):
    path = os.path.join(base, "workspace/datapack/data/common/functions/tick.mcfunction")
    os.remove(path)
    os.mkdir(path)


def archive_name_is_folder(base):
    os.mkdir(os.path.join(base, KEPT_ARCHIVE))
    with open(os.path.join(base, KEPT_ARCHIVE, "keep.txt"), "w") as f:
        f.write("kept")


def deep_pack_file(base):
    """A template-pack file whose path passes 260 characters."""
    folder = os.path.join(base, "workspace/datapack/data/common/functions", *(["长路径-" + "x" * 40] * 6))
    os.makedirs(folder)
    with open(os.path.join(folder, "deep.mcfunction"), "w") as f:
        f.write("say deep\n")
    if len(windows_path(os.path.join(folder, "deep.mcfunction"))) <= 260:
        fail("only %d characters deep" % len(windows_path(folder)))


def dated_1979(base):
    when = time.mktime((1979, 6, 1, 12, 0, 0, 0, 0, -1))
    os.utime(os.path.join(base, "workspace/datapack/pack.mcmeta"), (when, when))


CLI_ROWS = [
    ("nothing selected", ["generate"], None),
    ("the broadest selection", BROAD + ["generate"], None),
    ("hardcore", HARDCORE + ["generate"], None),
    ("every family's highest level", HIGHEST + ["generate"], None),
    ("a refused generation", ["121", "1000", "generate"], None),
    ("a bad dictionary", ["13", "generate"], bad_dictionary),
    ("a missing pack folder", ["13", "generate"], missing_pack),
    ("a folder where a function file must go", KEPT_TOKENS + ["generate"], function_file_is_folder),
    ("a folder where the archive must go", KEPT_TOKENS + ["generate"], archive_name_is_folder),
    ("a pack file dated 1979", ["13", "generate"], dated_1979),
    ("a pack file deeper than 260 characters", KEPT_TOKENS + ["generate"], deep_pack_file),
    ("a usage error", ["13", "110", "generate"], None),
]


def fresh_pair(work, delivered, row):
    """Two identical base folders, file times included."""
    folders = []
    for side in ("linux", "windows"):
        parent = os.path.join(work, row, side)
        base = os.path.join(parent, BASE_NAME)
        shutil.copytree(delivered, base)
        folders.append(base)
    return folders


def cli_row(args, wine, work, name, argv, change, index=None):
    row = CLI_ROWS.index((name, argv, change)) if index is None else index
    linux_base, windows_base = fresh_pair(work, args.delivered, str(row))
    reports = os.path.join(work, "reports")
    os.makedirs(reports, exist_ok=True)
    if change:
        change(linux_base)
        change(windows_base)
        # The same times on both sides, whatever the change did.
        for folder, dirs, files in os.walk(linux_base):
            for f in files:
                path = os.path.join(folder, f)
                st = os.stat(path)
                os.utime(os.path.join(windows_base, os.path.relpath(path, linux_base)), ns=(st.st_atime_ns,
                                                                                           st.st_mtime_ns))
    linux = run_cli(argv, linux_base, reports, False, wine, args.linux_cli)
    windows = run_cli(argv, windows_base, reports, True, wine, args.windows_cli)
    for what in ("status", "stderr", "stdout", "report"):
        if getattr(linux, what) != getattr(windows, what):
            fail("%s on Linux:\n%r\non Windows:\n%r" % (what, getattr(linux, what), getattr(windows, what)))
    if tree(linux_base) != tree(windows_base):
        fail("base folders differ: %r" % (set(tree(linux_base).items()) ^ set(tree(windows_base).items())))
    archives = sorted(f for f in os.listdir(linux_base) if f.endswith(".zip") and
                      os.path.isfile(os.path.join(linux_base, f)))
    for archive in archives:
        compare_archives(os.path.join(linux_base, archive), os.path.join(windows_base, archive),
                         os.path.join(linux_base, "workspace/datapack"),
                         os.path.join(windows_base, "workspace/datapack"))
    return "exit %d, %d archive(s)" % (linux.status, len(archives))


# The faults only Windows has.

def windows_base(args, work, row):
    base = os.path.join(work, row, BASE_NAME)
    shutil.copytree(args.delivered, base)
    return base


def snapshot(base):
    """Every file outside the template pack (which each run rewrites), with its bytes."""
    found = {}
    for folder, dirs, files in os.walk(base):
        dirs[:] = [d for d in dirs if os.path.relpath(os.path.join(folder, d), base) != "workspace"]
        for f in files:
            with open(os.path.join(folder, f), "rb") as data:
                found[os.path.relpath(os.path.join(folder, f), base)] = data.read()
    return found


def generate_kept(args, wine, base):
    return run_cli(KEPT_TOKENS + ["generate"], base, os.path.dirname(base), True, wine, args.windows_cli)


def expect_failure(run, archive, reason):
    status = run.report["status_view"] if run.report else ""
    if run.status != 1 or not status.startswith("生成失败：") or ("<BASE>/" + archive) not in status \
            or reason not in status:
        fail("exit %d, status %r; expected a failure naming <BASE>/%s: %s" % (run.status, status, archive, reason))


class Holder:
    """Another Windows program with the file open for reading."""

    def __init__(self, wine, exe, path, lock=False):
        self.process = wine.popen([exe] + (["--lock"] if lock else []) + [windows_path(path)], cwd=os.path.dirname(path), stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        line = self.process.stdout.readline()
        if line.strip() != b"held":
            fail("holdfile: %r %r" % (line, self.process.stderr.read()))

    def release(self):
        self.process.stdin.close()
        self.process.wait(timeout=60)


def read_only_archive(args, wine, work, holdfile):
    base = windows_base(args, work, "read-only")
    first = generate_kept(args, wine, base)
    if first.status != 0:
        fail("first generation: %d %s" % (first.status, first.stderr))
    archive = os.path.join(base, KEPT_ARCHIVE)
    os.chmod(archive, 0o444)
    before = snapshot(base)
    run = generate_kept(args, wine, base)
    expect_failure(run, KEPT_ARCHIVE, "它是只读文件")
    if snapshot(base) != before:
        fail("the base folder changed")
    return run.report["status_view"]


def archive_held_open(args, wine, work, holdfile):
    base = windows_base(args, work, "held")
    if generate_kept(args, wine, base).status != 0:
        fail("first generation failed")
    archive = os.path.join(base, KEPT_ARCHIVE)
    before = snapshot(base)
    holder = Holder(wine, holdfile, archive)
    try:
        run = generate_kept(args, wine, base)
    finally:
        holder.release()
    expect_failure(run, KEPT_ARCHIVE, "另一个程序正在使用它")
    if snapshot(base) != before:
        fail("the base folder changed while the archive was held")
    after = generate_kept(args, wine, base)
    if after.status != 0:
        fail("once released: exit %d %r" % (after.status, after.report))
    return run.report["status_view"]


def released_within_the_wait(args, wine, work, holdfile):
    base = windows_base(args, work, "released")
    if generate_kept(args, wine, base).status != 0:
        fail("first generation failed")
    holder = Holder(wine, holdfile, os.path.join(base, KEPT_ARCHIVE))
    try:
        process = wine.popen([args.windows_cli] + KEPT_TOKENS + ["generate"], cwd=base, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        # The reader closes the file once the generation waits for it.
        wait_for_temporary(base, process)
        time.sleep(0.2)
    finally:
        holder.release()
    finish(process)
    if process.returncode != 0:
        fail("a reader that let go within the wait still failed the generation: exit %d" % process.returncode)
    return "exit 0"


def wait_for_temporary(base, process):
    """Until the generation has written its temporary archive and waits to move it."""
    deadline = time.monotonic() + 60
    while not any(f.endswith(".tmp") for f in os.listdir(base)):
        if time.monotonic() > deadline or process.poll() is not None:
            fail("the generation never reached its temporary archive")
        time.sleep(0.02)


def killed_generation(args, wine, work, holdfile):
    base = windows_base(args, work, "killed")
    if generate_kept(args, wine, base).status != 0:
        fail("first generation failed")
    archive = os.path.join(base, KEPT_ARCHIVE)
    holder = Holder(wine, holdfile, archive)
    try:
        # Killed while it waits for the reader: its lock and its temporary archive stay behind.
        process = wine.popen([args.windows_cli] + KEPT_TOKENS + ["generate"], cwd=base, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        wait_for_temporary(base, process)
        os.kill(process.pid, signal.SIGKILL)
        process.wait(timeout=60)
    finally:
        holder.release()
    left = sorted(os.listdir(base))
    if ".oskenda-generation.lock" not in left or not any(f.endswith(".tmp") for f in left):
        fail("the killed generation left no lock or no temporary file: %r" % left)
    run = generate_kept(args, wine, base)
    if run.status != 0:
        fail("after the kill: exit %d %r" % (run.status, run.report))
    left = sorted(os.listdir(base))
    if any(f.endswith(".tmp") for f in left) or ".oskenda-generation.lock" in left:
        fail("stale files left: %r" % left)
    return "lock taken over, temporary removed"


def unpacked_zip(args, wine, work, holdfile):
    """The zip a player downloads runs where it is unpacked: its folder is the base folder."""
    found = [f for f in os.listdir(args.windows_build) if re.fullmatch(r"Oskenda-.*-windows-x64\.zip", f)]
    if len(found) != 1:
        fail("expected one zip in %s, found %r" % (args.windows_build, found))
    base = os.path.join(work, "unpacked", BASE_NAME)
    with zipfile.ZipFile(os.path.join(args.windows_build, found[0])) as z:
        names = z.namelist()
        z.extractall(base)
    # No top-level folder: the README's commands run in the folder it is unpacked into.
    top = sorted({n.split("/", 1)[0] for n in names})
    expected = sorted(["LICENSE", "README.html", "cvqxdic.json", "licences", "mpqxdic.json", "muti_mpqxdic.json",
                       "oskenda-cli.exe", "oskenda-portable.txt", "oskenda.exe", "workspace"])
    if top != expected:
        fail("the zip's top level is %r, not %r" % (top, expected))
    readme = open(os.path.join(base, "README.html"), encoding="utf-8").read()
    for wanted in ("安装到存档", "Installing into a world", "oskenda-cli.exe 13 23 1000 generate"):
        if wanted not in readme:
            fail("README.html lacks %r" % wanted)
    if "For developers" in readme or "scripts/windows" in readme:
        fail("README.html holds the developers' part")
    process = wine.popen([os.path.join(base, "oskenda-cli.exe"), "13", "generate"], cwd=base,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, stderr = finish(process)
    archive = os.path.join(base, "Oskenda3by_Velmaro.zip")
    if process.returncode != 0 or not os.path.exists(archive):
        fail("exit %d %s" % (process.returncode, stderr.decode(errors="replace")))
    pack = os.path.join(base, "workspace", "datapack")
    files = sorted(os.path.relpath(os.path.join(d, f), pack).replace(os.sep, "/")
                   for d, _, fs in os.walk(pack) for f in fs)
    with zipfile.ZipFile(archive) as z:
        if sorted(n for n in z.namelist() if not is_derived(n)) != files:
            fail("the archive does not hold the unpacked template pack")
        if not any(is_derived(n) for n in z.namelist()):
            fail("the archive holds no overlay copies")
    return "%s: %d entries" % (found[0], len(files))


def tray_message(args, wine, work, screenshot):
    """A generation from the window (its button clicked through XTEST) and the
    notification area's message with the archive's path, kept as a screenshot."""
    base = windows_base(args, work, "tray")
    session = XSession(wine, work, "tray")
    try:
        session.start(args.windows_exe, base)
        box = painted(session, "Oskenda生成器-Velmaro", os.devnull)
        env = dict(os.environ, DISPLAY=session.display)
        # The generate button's middle in the form (ui/qxofminecraft.ui: 800,130 at 130x60).
        subprocess.run(["xdotool", "mousemove", str(box[0] + 865), str(box[1] + 160), "click", "1"], env=env,
                       check=True)
        archive = os.path.join(base, "Oskenda0by_Velmaro.zip")
        deadline = time.monotonic() + 60
        while not os.path.exists(archive) or "QTrayIconMessageWindow" not in subprocess.run(
                ["xwininfo", "-root", "-tree"], env=env, stdout=subprocess.PIPE).stdout.decode(errors="replace"):
            if time.monotonic() > deadline:
                fail("no archive or no notification-area icon after the click: %r" % sorted(os.listdir(base)))
            time.sleep(0.5)
        # The balloon comes up below Wine's tray, at the screen's top left, over the black root window.
        deadline = time.monotonic() + 60
        while xwd_to_png(os.path.join(session.fbdir, "Xvfb_screen0"), screenshot, (0, 45, 150, 50)) < 10:
            if time.monotonic() > deadline:
                fail("no message came up in the notification area")
            time.sleep(0.2)
        xwd_to_png(os.path.join(session.fbdir, "Xvfb_screen0"), screenshot, (0, 0, 640, 200))
        return "%s written, its message shown; screenshot %s" % (os.path.basename(archive), screenshot)
    finally:
        session.close()


# The installer, and what only the installed program does.

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Oskenda"
SHORTCUT = "Oskenda生成器-Velmaro.lnk"


def installer_of(args):
    found = [f for f in os.listdir(args.windows_build) if re.fullmatch(r"Oskenda-.*-windows-x64-setup\.exe", f)]
    if len(found) != 1:
        fail("expected one installer in %s, found %r" % (args.windows_build, found))
    return os.path.join(args.windows_build, found[0])


def registry_values(wine, key, work):
    """The key's string and number values, or None where there is no key; exported
    by regedit in UTF-16, since reg prints in the console's code page."""
    exported = os.path.join(work, "exported.reg")
    if os.path.exists(exported):
        os.remove(exported)
    run = subprocess.run([WINE, "regedit", "/E", windows_path(exported), key.replace("HKCU", "HKEY_CURRENT_USER")],
                         env=wine.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    if run.returncode != 0 or not os.path.exists(exported):
        return None
    values = {}
    with open(exported, encoding="utf-16") as f:
        for line in f:
            match = re.match(r'"([^"]+)"=(?:"(.*)"|dword:(\w+))\s*$', line)
            if match:
                values[match.group(1)] = (match.group(2) or "").replace("\\\\", "\\").replace('\\"', '"') \
                    if match.group(3) is None else int(match.group(3), 16)
    return values


def start_menu(wine):
    return os.path.join(wine.prefix, "drive_c", "users", wine.user, "AppData", "Roaming", "Microsoft", "Windows",
                        "Start Menu", "Programs")


def shortcut_target(wine):
    """The program the Start-menu entry starts: the link's local base path."""
    with open(os.path.join(start_menu(wine), SHORTCUT), "rb") as f:
        data = f.read()
    match = re.search(rb"[A-Za-z]:\\[ -~]*?oskenda\.exe(?=\x00)", data)
    if not match:
        fail("the Start-menu entry names no oskenda.exe")
    return match.group(0).decode("ascii")


def install(wine, setup, work):
    process = wine.popen([setup, "/S"], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out, _ = finish(process, 300)
    if process.returncode != 0:
        fail("the installer: exit %d %s" % (process.returncode, out.decode(errors="replace")))


def folder_files(folder):
    found = {}
    for d, _, files in os.walk(folder):
        for f in files:
            with open(os.path.join(d, f), "rb") as data:
                found[os.path.relpath(os.path.join(d, f), folder).replace(os.sep, "/")] = data.read()
    return found


def installed(args, wine, work, screenshot):
    setup = installer_of(args)
    install(wine, setup, work)
    values = registry_values(wine, UNINSTALL_KEY, work)
    if not values or values.get("DisplayName") != "Oskenda生成器-Velmaro" or "uninstall.exe" not in \
            values.get("UninstallString", ""):
        fail("Apps & features has no entry: %r" % values)
    target = shortcut_target(wine)
    exe = wine.linux_path(target)
    program = os.path.dirname(exe)
    if wine.linux_path(values["InstallLocation"]) != program or "AppData\\Local\\Programs" not in target:
        fail("installed into %r, the shortcut starts %r" % (values["InstallLocation"], target))
    for name in ("oskenda.exe", "oskenda-cli.exe", "uninstall.exe", "README.html", "delivered.sha256",
                 "delivered/cvqxdic.json", "delivered/workspace/datapack/pack.mcmeta"):
        if not os.path.isfile(os.path.join(program, name)):
            fail("the install lacks %s" % name)
    if os.path.exists(os.path.join(program, "oskenda-portable.txt")):
        fail("the install holds the portable marker")

    # The installed command line, as the build's, against Linux's.
    cli_args = argparse.Namespace(**vars(args))
    cli_args.windows_cli = os.path.join(program, "oskenda-cli.exe")
    row = ("the broadest selection", BROAD + ["generate"], None)
    outcome = cli_row(cli_args, wine, os.path.join(work, "installed-cli"), *row, index=1)

    # Started from the shortcut's target, in no folder of its own: Documents\Oskenda.
    documents = os.path.join(wine.documents, "Oskenda")
    if os.path.exists(documents):
        fail("%s before the first start" % documents)
    elsewhere = os.path.join(work, "elsewhere")
    os.makedirs(elsewhere)
    # Where a portable copy worked before, as it records it: the first start names it.
    portable = windows_base(args, work, "portable-before")
    wine.registry(r"HKCU\Software\Velmaro\Oskenda", "portableFolder", windows_path(portable))
    session = XSession(wine, work, "installed")
    try:
        session.start(exe, elsewhere)
        session.wait_for_window("工作文件夹")
        box = painted(session, "Oskenda生成器-Velmaro", screenshot)
    finally:
        session.close()
    seeded = folder_files(documents)
    delivered = folder_files(args.delivered)
    missing = sorted(set(delivered) - set(seeded))
    if missing or any(seeded[n] != delivered[n] for n in delivered):
        fail("Documents\\Oskenda is not the delivered files: missing %r" % missing)
    if ".oskenda-launch.sha256" not in seeded or os.listdir(elsewhere):
        fail("no record of the seeded versions, or files in the folder it started in")

    # Over itself: in place, the working folder as it was.
    with open(os.path.join(documents, "cvqxdic.json"), "ab") as f:
        f.write(b" ")
    before = folder_files(documents)
    install(wine, setup, work)
    if shortcut_target(wine) != target or folder_files(documents) != before:
        fail("the second install moved the program or changed the working folder")

    # The uninstaller runs from a copy of itself in the temporary folder and returns at once.
    process = wine.popen([os.path.join(program, "uninstall.exe"), "/S"], cwd=work, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    finish(process)
    deadline = time.monotonic() + 120
    while os.path.exists(program) or os.path.exists(os.path.join(start_menu(wine), SHORTCUT)):
        if time.monotonic() > deadline:
            fail("the uninstaller left %r" % sorted(os.listdir(program) if os.path.exists(program) else []))
        time.sleep(0.5)
    if registry_values(wine, UNINSTALL_KEY, work) is not None:
        fail("Apps & features still lists it")
    if folder_files(documents) != before:
        fail("the uninstaller changed the working folder")
    return "%s; window %dx%d from %s; Documents\\Oskenda seeded and kept; screenshot %s" % (
        outcome, box[2], box[3], target, screenshot)


def resources(args, wine, work):
    """Explorer's icon and the file's version, read back from each executable."""
    version = re.search(r"project\(oskenda VERSION ([0-9.]+)", open(os.path.join(args.tests, "..", "CMakeLists.txt"),
                                                                      encoding="utf-8").read()).group(1)
    shown = []
    for exe in (args.windows_exe, args.windows_cli):
        listing = subprocess.run(["wrestool", "-l", exe], stdout=subprocess.PIPE, check=True).stdout.decode()
        if "type=group_icon" not in listing or "type=version" not in listing:
            fail("%s: no icon or no version resource:\n%s" % (exe, listing))
        raw = subprocess.run(["wrestool", "-x", "--raw", "--type=16", exe], stdout=subprocess.PIPE,
                             check=True).stdout.decode("utf-16-le", errors="replace")
        for wanted in ("ProductName\x00\x00Oskenda生成器-Velmaro", "ProductVersion\x00\x00" + version):
            if wanted.replace("\x00\x00", "") not in raw.replace("\x00", ""):
                fail("%s: the version resource lacks %r" % (exe, wanted))
        icons = subprocess.run(["wrestool", "-x", "--type=14", exe], stdout=subprocess.PIPE, check=True).stdout
        shown.append("%s: %d icon sizes" % (os.path.basename(exe), struct.unpack("<H", icons[4:6])[0]))
    return ", ".join(shown) + ", version " + version


def language(args, wine, work, locale, title):
    session = XSession(wine, work, "language-" + locale)
    try:
        session.start(args.windows_exe, windows_base(args, work, "language-" + locale), language=locale)
        box = session.wait_for_window(title)
        return "%s: \"%s\" %dx%d" % (locale, title, box[2], box[3])
    finally:
        session.close()


FAULT_ROWS = [
    ("a read-only archive", read_only_archive),
    ("an archive another program holds open", archive_held_open),
    ("a reader that lets go within the wait", released_within_the_wait),
    ("a killed generation's lock and temporary file", killed_generation),
]


def level_dat(name):
    """A world's level.dat as the game writes it: gzip-compressed NBT."""
    def text(value):
        data = value.encode("utf-8")
        return struct.pack(">H", len(data)) + data
    values = (b"\x08" + text("LevelName") + text(name) + b"\x04" + text("LastPlayed") + struct.pack(">q", 1700000000000)
              + b"\x03" + text("DataVersion") + struct.pack(">i", 3700)
              + b"\x0a" + text("Version") + b"\x08" + text("Name") + text("1.20.4") + b"\x00")
    return zlib.compress(b"\x0a" + text("") + b"\x0a" + text("Data") + values + b"\x00\x00", wbits=31)


def worlds_in_appdata(args, wine, work, holdfile):
    """The official launcher's worlds under %APPDATA%, one held as the game holds an open world: both listed
    while it is held; installed into the other, and installed again over that, leaving one pack of this tool
    and the earlier one kept. Wine keeps byte-range locks from other programs' reads (only LockFileEx sees
    them), so whether the held world shows as open is not asked here: on Windows the probe's read fails."""
    users = os.path.join(wine.prefix, "drive_c", "users")
    roaming = [os.path.join(users, user, "AppData", "Roaming") for user in os.listdir(users) if user != "Public"]
    if len(roaming) != 1:
        fail("no single user profile in the prefix: %r" % roaming)
    saves = os.path.join(roaming[0], ".minecraft", "saves")
    for world in ("Open", "Closed"):
        os.makedirs(os.path.join(saves, world), exist_ok=True)
        with open(os.path.join(saves, world, "level.dat"), "wb") as f:
            f.write(level_dat(world + " world"))
    base = windows_base(args, work, "worlds")

    def cli(argv):
        process = wine.popen([args.windows_cli] + argv, cwd=base, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        stdout, stderr = finish(process)
        if process.returncode != 0:
            fail("%s: exit %d: %s" % (" ".join(argv), process.returncode, stderr.decode("utf-8")))
        return stdout.decode("utf-8")

    holder = Holder(wine, holdfile, os.path.join(saves, "Open", "session.lock"), lock=True)
    try:
        found = {world["name"]: world for world in json.loads(cli(["--list-worlds", "--json"]))}
    finally:
        holder.release()
    if sorted(found) != ["Closed world", "Open world"]:
        fail("listed: %r" % found)
    for name, world in found.items():
        if world["saved_by"] != "1.20.4" or world["data_version"] != 3700 or world["verdict"] != "fits":
            fail("%s: %r" % (name, world))
    closed = windows_path(os.path.join(saves, "Closed"))
    cli(KEPT_TOKENS + ["generate", "--install", closed, "--yes"])
    cli(["13", "generate", "--install", closed, "--yes"])
    datapacks = os.path.join(saves, "Closed", "datapacks")
    if os.listdir(datapacks) != ["Oskenda3by_Velmaro.zip"]:
        fail("the world's datapacks: %r" % os.listdir(datapacks))
    with open(os.path.join(datapacks, "Oskenda3by_Velmaro.zip"), "rb") as a, \
            open(os.path.join(base, "Oskenda3by_Velmaro.zip"), "rb") as b:
        if a.read() != b.read():
            fail("the installed archive differs from the generated one")
    kept = os.path.join(base, "replaced", "Closed")
    if not os.path.isdir(kept) or os.listdir(kept) != [KEPT_ARCHIVE]:
        fail("the earlier pack was not kept in %s: %r" % (kept, os.listdir(base)))
    return "listed 2 with one held, installed twice, the earlier pack kept"


def xwd_to_png(xwd, png, box):
    """The box (x, y, width, height) of Xvfb's frame buffer (an XWD file,
    24-bit TrueColor) as a PNG; the number of distinct rows."""
    with open(xwd, "rb") as f:
        data = f.read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, ncolors = header[11], header[12], header[19]
    if bits_per_pixel != 32:
        fail("unexpected frame buffer depth %d" % bits_per_pixel)
    pixels = data[header_size + ncolors * 12:]
    left, top, width, height = box
    rows = []
    for y in range(top, top + height):
        line = pixels[y * bytes_per_line + left * 4:y * bytes_per_line + (left + width) * 4]
        rgb = bytearray(width * 3)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        rows.append(b"\x00" + bytes(rgb))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(png, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
    return len(set(rows))


class XSession:
    """An Xvfb server of its own, Wine's X11 driver on it, one Windows program."""

    def __init__(self, wine, work, name):
        self.wine = wine
        self.fbdir = os.path.join(work, name + "-framebuffer")
        os.makedirs(self.fbdir)
        self.server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                                        "1280x800x24", "-fbdir", self.fbdir], stdout=subprocess.PIPE)
        self.display = ":" + self.server.stdout.readline().decode().strip()
        self.program = None
        # The desktop process keeps the driver it started with.
        wine.close()
        wine.registry(r"HKCU\Software\Wine\Drivers", "Graphics", "x11")

    def start(self, exe, base, language="zh_CN.UTF-8"):
        # Wine's display language follows the locale each program starts in.
        self.program = self.wine.popen([exe], cwd=base, env={"DISPLAY": self.display, "LC_ALL": language,
                                                             "LOCPATH": self.wine.locales},
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def wait_for_window(self, title):
        """(x, y, width, height) of the program's top-level window with that title."""
        deadline = time.monotonic() + 90
        pattern = re.compile(r'"%s": \(.*?\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)' % re.escape(title))
        while True:
            tree_text = subprocess.run(["xwininfo", "-root", "-tree"], env=dict(os.environ, DISPLAY=self.display),
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode(errors="replace")
            match = pattern.search(tree_text)
            if match and int(match.group(1)) > 50:
                return tuple(int(match.group(i)) for i in (3, 4, 1, 2))
            if time.monotonic() > deadline or self.program.poll() is not None:
                fail("no window \"%s\" appeared: %s" % (title, self.program.stderr.read().decode(errors="replace")
                                                        if self.program.poll() is not None else tree_text[-2000:]))
            time.sleep(0.2)

    def close(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.wine.close()
        self.wine.registry(r"HKCU\Software\Wine\Drivers", "Graphics", "null")
        self.server.terminate()
        self.server.wait()


def painted(session, title, screenshot):
    """The window's box once the frame buffer shows the form's rows, kept as a PNG."""
    box = session.wait_for_window(title)
    if box[0] < 0 or box[1] < 0 or box[0] + box[2] > 1280 or box[1] + box[3] > 800:
        fail("the window lies outside the screen: %r" % (box,))
    # Mapped is not yet painted: until the frame buffer shows the form's rows.
    deadline = time.monotonic() + 60
    while True:
        time.sleep(1)
        distinct = xwd_to_png(os.path.join(session.fbdir, "Xvfb_screen0"), screenshot, box)
        if distinct >= 50:
            return box
        if time.monotonic() > deadline:
            fail("the screenshot shows next to nothing (%d distinct rows)" % distinct)


def window(args, wine, work, screenshot):
    session = XSession(wine, work, "window")
    try:
        session.start(args.windows_exe, windows_base(args, work, "window"))
        box = painted(session, "Oskenda生成器-Velmaro", screenshot)
        # 96 dpi: the form's own size.
        if box[2:] != (960, 480):
            fail("window %dx%d at 96 dpi, the form is 960x480" % box[2:])
        return "%dx%d, screenshot %s" % (box[2], box[3], screenshot)
    finally:
        session.close()


def failed_start(args, wine, work):
    """Started from Explorer the window has no console: a failed start shows its message in a box."""
    session = XSession(wine, work, "failed-start")
    try:
        base = windows_base(args, work, "failed-start")
        bad_dictionary(base)
        session.start(args.windows_exe, base)
        session.wait_for_window("oskenda")
        session.program.kill()
        session.program.wait()
        message = session.program.stderr.read().decode("utf-8")
        if "cvqxdic.json" not in message:
            fail("standard error does not name the dictionary: %r" % message)
        return normalised(message.strip(), base, True)
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux-cli", required=True)
    parser.add_argument("--windows-build", required=True)
    parser.add_argument("--delivered", required=True)
    parser.add_argument("--tests", required=True)
    parser.add_argument("--only", default="", help="run only the rows whose name holds this text")
    args = parser.parse_args()
    for name in ("linux_cli", "windows_build", "delivered", "tests"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    args.windows_cli = os.path.join(args.windows_build, "cli", "oskenda-cli.exe")
    args.windows_exe = os.path.join(args.windows_build, "app", "oskenda.exe")
    if not (os.path.exists(args.windows_cli) and os.path.exists(args.windows_exe)):
        print("no Windows build in %s (scripts/windows makes one): skipped" % args.windows_build)
        return SKIPPED
    for tool in (WINE, WINESERVER, shutil.which("Xvfb"), shutil.which("xwininfo"),
                 shutil.which("x86_64-w64-mingw32-gcc"), shutil.which("wrestool"), shutil.which("xdotool"),
                 shutil.which("localedef")):
        if not tool or not os.path.exists(tool):
            print("a tool is missing: %s; scripts/setup windows installs it" % tool, file=sys.stderr)
            return 1

    failures = 0
    with tempfile.TemporaryDirectory(prefix="tst_windows-") as work:
        holdfile = os.path.join(work, "holdfile.exe")
        subprocess.run(["x86_64-w64-mingw32-gcc", "-municode", "-O2", "-o", holdfile,
                        os.path.join(args.tests, "windows_holdfile.c")], check=True)
        started = time.monotonic()
        wine = Wine(work)
        print("wine prefix ready in %.1f s" % (time.monotonic() - started))
        try:
            rows = [("cli: " + name, lambda n=name, a=argv, c=change: cli_row(args, wine, work, n, a, c))
                    for name, argv, change in CLI_ROWS]
            rows += [("fault: " + name, lambda f=f: f(args, wine, work, holdfile)) for name, f in FAULT_ROWS]
            rows.append(("zip: unpacked, it runs in its own folder",
                         lambda: unpacked_zip(args, wine, work, holdfile)))
            rows.append(("worlds: under %APPDATA%, one open in the game",
                         lambda: worlds_in_appdata(args, wine, work, holdfile)))
            rows.append(("window at 96 dpi", lambda: window(args, wine, work,
                                                             os.path.abspath("windows-window.png"))))
            rows.append(("window: a failed start", lambda: failed_start(args, wine, work)))
            rows.append(("window: English where Windows is", lambda: language(args, wine, work, "en_US.UTF-8",
                                                                               "Oskenda Generator-Velmaro")))
            rows.append(("window: Chinese where Windows is", lambda: language(args, wine, work, "zh_CN.UTF-8",
                                                                               "Oskenda生成器-Velmaro")))
            rows.append(("window: a generation's message in the notification area",
                         lambda: tray_message(args, wine, work, os.path.abspath("windows-tray.png"))))
            rows.append(("executables: icon and version", lambda: resources(args, wine, work)))
            rows.append(("installer: install, run, upgrade, uninstall",
                         lambda: installed(args, wine, work, os.path.abspath("windows-installed.png"))))
            rows = [row for row in rows if args.only in row[0]]
            for name, check in rows:
                started = time.monotonic()
                try:
                    outcome = check()
                    print("PASS  %s (%.1f s): %s" % (name, time.monotonic() - started, outcome))
                except Exception as error:  # one row's fault, whatever it is, fails only that row
                    failures += 1
                    print("FAIL  %s: %s" % (name, error if isinstance(error, AssertionError) else repr(error)))
        finally:
            wine.close()
    print("%d of %d failed" % (failures, len(rows)) if failures else "all %d passed" % len(rows))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
