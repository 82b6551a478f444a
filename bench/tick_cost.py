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

Each release range runs its own view of the archive: 1.16.2-1.16.5 the 1.16
tick, which the generator writes and which runs every line on every tick (as
every release ran it before the copies were made cheaper: the "before"), and
from 1.17 on the copy that the release rules derive (the twin, then each
overlay's tick). Besides the model's counts, a static count per view, read off
the function files alone: from #minecraft:tick through every `function` call,
the entity selections (@a, @e, @p, @r; @s is none) one tick runs with P players
(a line behind `as @a` runs once per player, and so does what it calls), the
selections that run a command once for each entity they select (`execute as @e`
over entities other than players) and the `data merge entity` among those
commands. Calls behind a player's own event (a score or tag of @s or of the
players a tag or score picks: a death, /trigger) are not followed; the dragon and wither
functions are, as if both existed.

Run by hand, never by the tests:  bench/tick_cost.py [BUILD_DIR] [--mobs N...] [--players N]
"""

import argparse
import os
import re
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


SELECTOR = re.compile(r"@[aepr](?:\[(?:[^\[\]]|\[[^\]]*\])*\])?")
TICKS = ("common:tick", "common:tick_1_17")


def views(pack):
    """(release range, the pack as it reads it) for every range the archive serves."""
    found = [("1.16.2-1.16.5", model.as_1_16(pack))]
    twin = model.pack_for_twin(pack)
    if twin is not None:
        found.append(("1.17-1.20.4", twin))
    meta = model.json.loads(pack.files.get("pack.mcmeta", "{}"))
    for entry in meta.get("overlays", {}).get("entries", []):
        low = model.overlay_formats(entry)[0]
        read = pack
        for other in meta["overlays"]["entries"]:
            lo, hi = model.overlay_formats(other)
            if lo <= low <= hi:
                read = model.pack_for_overlay(read, other["directory"])
        found.append((entry["directory"].replace("overlay_", "").replace("_", "."), read))
    return found


def every_line_every_tick(read, pack):
    """The view with its tick as the copies were before they were made cheaper:
    the 1.16 tick's lines, each on every tick (the rules only renamed in them)."""
    before = model.Pack(read.files)
    before.functions, before.function_tags = dict(read.functions), read.function_tags
    for name in TICKS:
        if name in read.functions:
            before.functions[name] = pack.functions["common:tick"]
    return before


def static_count(pack, players):
    """(entity selections per tick, selections run once per entity, data merge per entity)."""
    per_tick, per_entity, merges = [0], set(), set()

    def run(name, times, on_entities, path):
        for number, line in enumerate(pack.functions.get(name, [])):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            words, n, each, event = line.split(" "), times, on_entities, False
            i = 1 if words[0] == "execute" else 0
            while 0 < i < len(words) and words[i] != "run":
                sub = words[i]
                if sub in ("as", "at") or (sub in ("if", "unless") and words[i + 1] == "entity"):
                    selector = words[i + 1] if sub in ("as", "at") else words[i + 2]
                    if not selector.startswith("@s") and not each:
                        per_tick[0] += n
                    if sub == "as" and not selector.startswith("@s"):
                        if selector.startswith("@a") or "type=minecraft:player" in selector:
                            # One player a tick (the turn), or all; those picked by a tag or score are an event.
                            if "limit=1" not in selector:
                                event |= "tag=" in selector or "scores=" in selector
                                n *= players
                        elif not each:
                            per_entity.add((name, number))
                            each = True
                    i += 2 if sub in ("as", "at") else 3
                elif sub in ("if", "unless") and words[i + 1] == "score":
                    event |= words[i + 2].startswith("@")
                    i += 6 if words[i + 4] == "matches" else 7
                else:
                    i += 1
            rest = words[i + 1:] if words[0] == "execute" else words
            if not rest:
                continue
            if rest[0] == "function":
                if event:
                    continue
                target = rest[1]
                for called in (pack.function_tags.get(target[1:], []) if target.startswith("#") else [target]):
                    if called not in path and called in pack.functions:
                        run(called, n, each, path + (called,))
                continue
            if rest[:2] == ["data", "merge"] and each:
                merges.add((name, number))
            if not each:
                per_tick[0] += n * len(SELECTOR.findall(" ".join(rest)))

    for name in pack.function_tags["minecraft:tick"]:
        run(name, 1, False, (name,))
    return per_tick[0], len(per_entity), len(merges)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--mobs", type=int, nargs="+", default=[0, 100, 1000, 2000])
    parser.add_argument("--players", type=int, default=20)
    parser.add_argument("--ticks", type=int, default=20)
    parser.add_argument("--cases", nargs="+", default=["nothing", "every-family-top-hardcore"])
    args = parser.parse_args()
    cli = os.path.join(os.path.abspath(args.build), "cli", "oskenda-cli")
    with tempfile.TemporaryDirectory() as work:
        archives = dict(generations.generate(cli, os.path.join(ROOT, "delivered"), work))
        print("One tick with %d players, on the model; before: the tick's lines each on every tick" % args.players)
        print("%-28s %-14s %-6s %6s %8s %12s %14s %10s" % ("selection", "releases", "", "mobs", "commands",
                                                       "@e selections", "entities seen", "data merge"))
        static = []
        for case in args.cases:
            pack = model.Pack(model.read_archive(archives[case]))
            for releases, read in views(pack):
                for when, view in (("before", every_line_every_tick(read, pack)), ("after", read)):
                    if releases.startswith("1.16"):
                        if when == "before":
                            continue  # its tick is the generator's, as it always was
                        when = "as is"
                    static.append((case, releases, when) + static_count(view, args.players))
                    for mobs in args.mobs:
                        commands, scans, scanned, merges = measure(view, mobs, args.players, args.ticks)
                        print("%-28s %-14s %-6s %6d %8.0f %12.0f %14.0f %10.0f" % (
                            case, releases, when, mobs, commands, scans, scanned, merges))
        print()
        print("Static count per release view, %d players" % args.players)
        print("%-28s %-14s %-6s %22s %26s %24s" % ("selection", "releases", "", "entity selections/tick",
                                              "selections once per entity", "data merge per entity"))
        for row in static:
            print("%-28s %-14s %-6s %22d %26d %24d" % row)
    return 0


if __name__ == "__main__":
    sys.exit(main())
