#!/usr/bin/env python3
"""How a generation scales with the pack, beside Info-ZIP on the same tree.

For packs of 1,000, 10,000 and 100,000 small files and one of 200 MB (and, by
name, one of 1 GB), made in a temporary folder, prints the wall time and peak
memory (/usr/bin/time -v) of one `oskenda-cli 13 generate`, process start-up
included, and of `zip -r -9` over the same template pack, as ratios, and the
load average. Every pack is made first; then each round runs, for every pack
in turn, the start-up, the generation and zip, so that the programs and packs
share the machine's load alike (the medians of the rounds are shown). Memory
above start-up is the generation's peak less that of `oskenda-cli 13`, which
starts, clicks and ends without generating.

Run by hand:  bench/scaling.py [BUILD_DIR] [--repeat N] [--packs NAME...] [--baseline BUILD_DIR]
With --baseline, another build's generation runs in the same rounds (before
and after a change, under the same load).
With --check it times nothing: it generates each pack once and fails unless
the program ends with status 0, its peak memory stays within the bound below,
and it leaves an archive Python reads back whole (the tests run it so, the
scaling_packs test).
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
    "1GB": (0, 1000 * 1000 * 1000),
}
# Run only when named: it needs a few GB of disk and minutes.
DEFAULT_PACKS = ["1k", "10k", "100k", "200MB"]
# Where the targets apply: time <= zip -9 (not at 1,000 files, where a Qt
# process's start-up dominates), and memory above start-up <= 64 MiB.
TIME_TARGET = {"10k": 1.0, "100k": 1.0, "200MB": 1.5}
MEMORY_TARGET_MIB = 64
# What --check allows above start-up: a constant, a few times the largest file
# (it is read, its copies made and deflated, then dropped) and, per file of the
# pack, what the generation holds of its entries' names until the archive is
# written (the archive's own writer holds no more than 1 MiB of their records).
# Holding the pack's files or their copies until then fails, and so does an
# archive writer that holds every entry until it closes the archive (libzip's,
# some 2.3 KiB a file at 100k).
CHECK_MIB = 64
CHECK_PER_LARGEST_BYTE = 3
CHECK_PER_FILE_KIB = 1.5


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
    """Files, bytes and the largest file's bytes of the template pack."""
    count = size = largest = 0
    for folder, _, names in os.walk(os.path.join(base, PACK)):
        for name in names:
            count += 1
            file_size = os.path.getsize(os.path.join(folder, name))
            size += file_size
            largest = max(largest, file_size)
    return count, size, largest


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


def run_round(cli, base, scratch, runs, baseline=None):
    """One start-up, one generation (and the baseline's) and one zip of the pack, added to `runs`."""
    pack = os.path.join(base, PACK)
    out = os.path.join(scratch, "zip-out.zip")
    if baseline:
        runs["base start"].append(timed([baseline, "13"], base))
        if os.path.exists(os.path.join(base, ARCHIVE)):
            os.remove(os.path.join(base, ARCHIVE))
        runs["base gen"].append(timed([baseline, "13", "generate"], base))
    runs["start"].append(timed([cli, "13"], base))
    if os.path.exists(os.path.join(base, ARCHIVE)):
        os.remove(os.path.join(base, ARCHIVE))
    runs["gen"].append(timed([cli, "13", "generate"], base))
    if os.path.exists(out):
        os.remove(out)
    runs["zip"].append(timed(["zip", "-r", "-9", "-q", out, "."], pack))
    runs["archive"] = os.path.getsize(os.path.join(base, ARCHIVE))
    runs["zip_bytes"] = os.path.getsize(out)


def peak_of(argv, cwd):
    """Exit status, standard error and peak resident KiB of one run, untimed."""
    process = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               env=dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8"))
    stderr = process.stderr.read().decode(errors="replace")
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    return process.returncode, stderr, usage.ru_maxrss


def check(cli, base, bounded=True):
    """One generation: status 0, peak memory within the bound (unless not
    bounded), and an archive that reads back, every entry's CRC right."""
    _, _, start_kib = peak_of([cli, "13"], base)
    status, stderr, peak_kib = peak_of([cli, "13", "generate"], base)
    if status != 0:
        return "exit status %d:\n%s" % (status, stderr[-2000:])
    count, size, largest = pack_size(base)
    above_mib = (peak_kib - start_kib) / 1024
    bound_mib = CHECK_MIB + CHECK_PER_LARGEST_BYTE * largest / (1 << 20) + CHECK_PER_FILE_KIB * count / 1024
    if bounded and above_mib > bound_mib:
        return "peak memory %.0f MiB above start-up, over the bound of %.0f MiB" % (above_mib, bound_mib)
    try:
        with zipfile.ZipFile(os.path.join(base, ARCHIVE)) as archive:
            bad = archive.testzip()
            names = archive.namelist()
    except (OSError, zipfile.BadZipFile) as error:
        return "archive unreadable: %s" % error
    if bad is not None:
        return "archive entry %s is damaged" % bad
    if len(names) < count:
        return "archive holds %d entries, the pack %d files" % (len(names), count)
    print("scaling: %s files, %.1f MB: %.0f MiB above start-up (bound %.0f)" % (count, size / 1e6, above_mib,
                                                                               bound_mib), flush=True)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--repeat", type=int, default=3, help="rounds over every pack; the median is shown")
    parser.add_argument("--packs", nargs="+", default=DEFAULT_PACKS, choices=list(PACKS))
    parser.add_argument("--check", action="store_true", help="generate each pack once, check it, time nothing")
    parser.add_argument("--baseline", help="another build whose generation runs in the same rounds")
    # The sanitizers' shadow memory and quarantine are no part of what the program holds.
    parser.add_argument("--no-memory-bound", action="store_true", help="with --check: leave peak memory unchecked")
    args = parser.parse_args()
    cli = os.path.join(os.path.abspath(args.build), "cli", "oskenda-cli")
    baseline = os.path.join(os.path.abspath(args.baseline), "cli", "oskenda-cli") if args.baseline else None
    if args.check:
        failed = False
        for name in args.packs:
            with built_pack(name) as (scratch, base):
                problem = check(cli, base, not args.no_memory_bound)
            print("scaling: %s %s" % (name, problem or "ok"), flush=True)
            failed = failed or problem is not None
        sys.exit(1 if failed else 0)
    for tool in (cli, "/usr/bin/time", shutil.which("zip") or "zip"):
        if not os.access(tool, os.X_OK):
            sys.exit("scaling: %s is missing (scripts/setup installs zip and time; build the CLI first)" % tool)

    header = ("pack", "files", "MB", "gen s", "zip s", "time ×zip", "gen MiB", "start MiB", "above start",
              "zip MiB", "mem ×zip", "archive ×zip", "targets")
    rows = []
    loads = [os.getloadavg()[0]]
    with contextlib.ExitStack() as stack:
        packs = [(name,) + stack.enter_context(built_pack(name)) for name in args.packs]
        runs = {name: {"start": [], "gen": [], "zip": [], "base start": [], "base gen": []} for name in args.packs}
        for round_ in range(args.repeat):
            for name, scratch, base in packs:
                run_round(cli, base, scratch, runs[name], baseline)
            loads.append(os.getloadavg()[0])
            print("scaling: round %d of %d done" % (round_ + 1, args.repeat), file=sys.stderr, flush=True)
        for name, scratch, base in packs:
            count, size, _ = pack_size(base)
            r = runs[name]
            median = lambda key, i: statistics.median(run[i] for run in r[key])
            gen_s, gen_kib, start_kib = median("gen", 0), median("gen", 1), median("start", 1)
            zip_s, zip_kib = median("zip", 0), median("zip", 1)
            time_ratio = gen_s / zip_s
            above = (gen_kib - start_kib) / 1024
            met = []
            if name in TIME_TARGET:
                met.append("time " + ("ok" if time_ratio <= TIME_TARGET[name] else "OVER"))
            met.append("memory " + ("ok" if above <= MEMORY_TARGET_MIB else "OVER"))
            rows.append((name, str(count), "%.1f" % (size / 1e6), "%.2f" % gen_s, "%.2f" % zip_s,
                         "%.2f" % time_ratio, "%.1f" % (gen_kib / 1024), "%.1f" % (start_kib / 1024),
                         "%.1f" % above, "%.1f" % (zip_kib / 1024), "%.1f" % (gen_kib / zip_kib),
                         "%.3f" % (r["archive"] / r["zip_bytes"]), ", ".join(met)))
            if baseline:
                base_s, base_kib, base_start = median("base gen", 0), median("base gen", 1), median("base start", 1)
                rows.append((name + " (baseline)", str(count), "%.1f" % (size / 1e6), "%.2f" % base_s,
                             "%.2f" % zip_s, "%.2f" % (base_s / zip_s), "%.1f" % (base_kib / 1024),
                             "%.1f" % (base_start / 1024), "%.1f" % ((base_kib - base_start) / 1024),
                             "%.1f" % (zip_kib / 1024), "%.1f" % (base_kib / zip_kib), "", ""))

    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    for row in [header] + rows:
        print("  ".join(cell.rjust(width) for cell, width in zip(row, widths)))
    print("median of %d interleaved rounds; start-up: `oskenda-cli 13`, which generates nothing; "
          "time targets: ≤ %s × zip -9" % (args.repeat, ", ".join("%s %.1f" % kv for kv in TIME_TARGET.items())))
    print("load average (1 min) at the start and after each round: %s" % " ".join("%.2f" % l for l in loads))


if __name__ == "__main__":
    main()
