#!/usr/bin/env python3
"""What the pack's tick costs a server, against the number of loaded mobs.

Counts, on the world model of tests/pack_properties.py, what one game tick of
a running challenge does: commands run (every line of every function, and each
command an `execute … run` runs once per entity it selected), `@e` selections,
entities those selections look at, and `data merge entity` calls (each of which
the game serialises the whole entity for and reads it back). The packs are
archives that the real oskenda-cli generates for the selections of
tests/expected/, run as 1.16.2-1.16.5 run them (the twin tick does not load;
later releases run one tick as well); the mobs are spread evenly over the
undead and hostile types of the pack's tags (no dragon, no wither).
Counts, not times: what a command costs depends on the server.

Run by hand, never by the tests:  bench/tick_cost.py [BUILD_DIR] [--mobs N...] [--players N]
"""

import argparse
import os
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))

import generations  # noqa: E402
import pack_properties as model  # noqa: E402


def measure(pack, mobs, players, ticks):
    world = model.World(pack)
    for n in range(players):
        world.add_player("P%d" % n)
    types = sorted(pack.entity_types("minecraft:died") | pack.entity_types("minecraft:mob"))
    for n in range(mobs):
        world.add_mob(types[n % len(types)])
    world.reload()
    world.tick(40)  # the run has started and every mob has been handled once
    start = (world.commands, world.scans, world.scanned, world.merges)
    world.tick(ticks)
    return [(after - before) / ticks
            for before, after in zip(start, (world.commands, world.scans, world.scanned, world.merges))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--mobs", type=int, nargs="+", default=[0, 100, 1000])
    parser.add_argument("--players", type=int, default=1)
    parser.add_argument("--ticks", type=int, default=20)
    parser.add_argument("--cases", nargs="+", default=["nothing", "every-family-top-hardcore"])
    args = parser.parse_args()
    cli = os.path.join(os.path.abspath(args.build), "cli", "oskenda-cli")
    with tempfile.TemporaryDirectory() as work:
        archives = dict(generations.generate(cli, os.path.join(ROOT, "delivered"), work))
        print("%-28s %6s %8s %12s %14s %14s" % ("selection", "mobs", "commands", "@e selections",
                                                  "entities seen", "data merge"))
        for case in args.cases:
            pack = model.Pack(model.read_archive(archives[case]))
            # As 1.16.2-1.16.5 run it: the twin does not load there, and its tag entry is optional.
            del pack.functions["common:tick_1_17"]
            pack.function_tags["common:tick"].remove("common:tick_1_17")
            for mobs in args.mobs:
                commands, scans, scanned, merges = measure(pack, mobs, args.players, args.ticks)
                print("%-28s %6d %8.0f %12.0f %14.0f %14.0f" % (case, mobs, commands, scans, scanned, merges))
    return 0


if __name__ == "__main__":
    sys.exit(main())
