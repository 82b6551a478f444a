#!/usr/bin/env python3
"""How a generation scales with the pack, beside Info-ZIP on the same tree.

For packs of 1,000, 10,000 and 100,000 small files and one of 200 MB, made in
a temporary folder, prints the wall time and peak memory (/usr/bin/time -v)
of one `oskenda-cli 13 generate`, process start-up included, and of
`zip -r -9` over the same template pack in the same run, as ratios. Memory
above start-up is the generation's peak less that of `oskenda-cli 13`, which
starts, clicks and ends without generating.

Run by hand:  bench/scaling.py [BUILD_DIR] [--repeat N] [--packs NAME...]
With --check it times nothing: it generates each pack once and fails unless
the program ends with status 0 and leaves an archive Python reads back whole
(the tests run it so, the scaling_packs test).
"""

import argparse
import contextlib
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DELIVERED = os.path.join(ROOT, "delivered")
PACK = os.path.join("workspace", "datapack")
ARCHIVE = "Oskenda3by_Velmaro.zip"  # what "13" generates

# name: (number of small files, bytes of the one large file)
PACKS = {
    "1k": (1000, 0),
    "10k": (10000, 0),
    "100k": (100000, 0),
    "200MB": (0, 200 * 1000 * 1000),
}
# Where the targets apply: time <= zip -9 (not at 1,000 files, where a Qt
# process's start-up dominates), and memory above start-up <= 64 MiB.
TIME_TARGET = {"10k", "100k", "200MB"}
MEMORY_TARGET_MIB = 64


def command_line(rng, i):
    """One line such as a data pack holds, numbers varying as they would."""
    kind = rng.randrange(4)
    if kind == 0:
        return ("execute as @e[type=#minecraft:zombie,distance=..%d] run attribute @s "
                "minecraft:generic.max_health base set %d" % (rng.randrange(200), rng.randrange(100)))
    if kind == 1:
        return "scoreboard players add @a[scores={sec=%d..}] min_%d %d" % (rng.randrange(60), i % 7, rng.randrange(9))
    if kind == 2:
        return ('tellraw @a [{"text":"file %d","color":"gold"},{"score":{"name":"#dif","objective":"dif"}}]'
                % rng.randrange(1 << 20))
    return "effect give @a[tag=!win,scores={HP=..%d}] minecraft:blindness %d 0 true" % (rng.randrange(20), rng.randrange(30))


def small_file(rng, i):
    lines = [command_line(rng, i) for _ in range(rng.randrange(2, 24))]
    return ("\r\n".join(lines)).encode()


def make_pack(base, files, large):
    shutil.copytree(DELIVERED, base)
    data = os.path.join(base, PACK, "data", "bench", "functions")
    rng = random.Random(15)
    for i in range(files):
        folder = os.path.join(data, "d%03d" % (i // 1000))
        if i % 1000 == 0:
            os.makedirs(folder)
        with open(os.path.join(folder, "f%05d.mcfunction" % i), "wb") as f:
            f.write(small_file(rng, i))
    if large:
        os.makedirs(data, exist_ok=True)
        # A 4 MiB block of lines written over and over: deflate's 32 KiB
        # window never sees the repeats, so it works as on fresh text.
        block = bytearray()
        i = 0
        while len(block) < 4 << 20:
            block += command_line(rng, i).encode() + b"\r\n"
            i += 1
        with open(os.path.join(data, "large.mcfunction"), "wb") as f:
            left = large
            while left > 0:
                f.write(block[:left])
                left -= min(left, len(block))



@contextlib.contextmanager
def built_pack(name):
    """A scratch folder with the base folder of pack `name` in it, removed afterwards."""
    files, large = PACKS[name]
    scratch = tempfile.mkdtemp(prefix="oskenda-scaling-")
    try:
        base = os.path.join(scratch, "base")
        make_pack(base, files, large)
        yield scratch, base
    finally:
        shutil.rmtree(scratch)

def pack_size(base):
    count = size = 0
    for folder, _, names in os.walk(os.path.join(base, PACK)):
        for name in names:
            count += 1
            size += os.path.getsize(os.path.join(folder, name))
    return count, size


def timed(argv, cwd):
    """Wall seconds and peak resident KiB of one run."""
    result = subprocess.run(["/usr/bin/time", "-v"] + argv, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True,
                            env=dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8"))
    if result.returncode != 0:
        sys.exit("scaling: %s failed (%d):\n%s" % (" ".join(argv), result.returncode, result.stderr[-2000:]))
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (?:(\d+):)?(\d+):([\d.]+)", result.stderr)
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr)
    seconds = int(wall.group(1) or 0) * 3600 + int(wall.group(2)) * 60 + float(wall.group(3))
    return seconds, int(peak.group(1))


def measure(cli, base, scratch, repeat):
    startup, generation, zipped = [], [], []
    pack = os.path.join(base, PACK)
    out = os.path.join(scratch, "zip-out.zip")
    for _ in range(repeat):
        startup.append(timed([cli, "13"], base))
        if os.path.exists(os.path.join(base, ARCHIVE)):
            os.remove(os.path.join(base, ARCHIVE))
        generation.append(timed([cli, "13", "generate"], base))
        if os.path.exists(out):
            os.remove(out)
        zipped.append(timed(["zip", "-r", "-9", "-q", out, "."], pack))
    median = lambda runs, i: statistics.median(run[i] for run in runs)
    return {
        "gen_s": median(generation, 0), "gen_kib": median(generation, 1),
        "start_kib": median(startup, 1), "start_s": median(startup, 0),
        "zip_s": median(zipped, 0), "zip_kib": median(zipped, 1),
        "archive": os.path.getsize(os.path.join(base, ARCHIVE)), "zip_bytes": os.path.getsize(out),
    }


def check(cli, base):
    """One generation: status 0 and an archive that reads back, every entry's CRC right."""
    result = subprocess.run([cli, "13", "generate"], cwd=base, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8"))
    if result.returncode != 0:
        return "exit status %d:\n%s" % (result.returncode, result.stderr[-2000:])
    try:
        with zipfile.ZipFile(os.path.join(base, ARCHIVE)) as archive:
            bad = archive.testzip()
            names = archive.namelist()
    except (OSError, zipfile.BadZipFile) as error:
        return "archive unreadable: %s" % error
    if bad is not None:
        return "archive entry %s is damaged" % bad
    count, _ = pack_size(base)
    if len(names) < count:
        return "archive holds %d entries, the pack %d files" % (len(names), count)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--repeat", type=int, default=3, help="runs of each program; the median is shown")
    parser.add_argument("--packs", nargs="+", default=list(PACKS), choices=list(PACKS))
    parser.add_argument("--check", action="store_true", help="generate each pack once, check it, time nothing")
    args = parser.parse_args()
    cli = os.path.join(os.path.abspath(args.build), "cli", "oskenda-cli")
    if args.check:
        failed = False
        for name in args.packs:
            with built_pack(name) as (scratch, base):
                problem = check(cli, base)
            print("scaling: %s %s" % (name, problem or "ok"), flush=True)
            failed = failed or problem is not None
        sys.exit(1 if failed else 0)
    for tool in (cli, "/usr/bin/time", shutil.which("zip") or "zip"):
        if not os.access(tool, os.X_OK):
            sys.exit("scaling: %s is missing (scripts/setup installs zip and time; build the CLI first)" % tool)

    header = ("pack", "files", "MB", "gen s", "zip s", "time ×zip", "gen MiB", "start MiB", "above start",
              "zip MiB", "mem ×zip", "archive ×zip", "targets")
    rows = []
    for name in args.packs:
        with built_pack(name) as (scratch, base):
            count, size = pack_size(base)
            m = measure(cli, base, scratch, args.repeat)
        time_ratio = m["gen_s"] / m["zip_s"]
        above = (m["gen_kib"] - m["start_kib"]) / 1024
        met = []
        if name in TIME_TARGET:
            met.append("time " + ("ok" if time_ratio <= 1.0 else "OVER"))
        met.append("memory " + ("ok" if above <= MEMORY_TARGET_MIB else "OVER"))
        rows.append((name, str(count), "%.1f" % (size / 1e6), "%.2f" % m["gen_s"], "%.2f" % m["zip_s"],
                     "%.2f" % time_ratio, "%.1f" % (m["gen_kib"] / 1024), "%.1f" % (m["start_kib"] / 1024),
                     "%.1f" % above, "%.1f" % (m["zip_kib"] / 1024), "%.1f" % (m["gen_kib"] / m["zip_kib"]),
                     "%.3f" % (m["archive"] / m["zip_bytes"]), ", ".join(met)))
        print("scaling: %s done" % name, file=sys.stderr, flush=True)

    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    for row in [header] + rows:
        print("  ".join(cell.rjust(width) for cell, width in zip(row, widths)))
    print("median of %d runs each; start-up: `oskenda-cli 13`, which generates nothing" % args.repeat)


if __name__ == "__main__":
    main()
