"""The committed .ts files hold every text the sources mark for translation,
each translated, and nothing else: lupdate run over the sources into a copy
must change nothing and leave no text unfinished."""
import argparse
import filecmp
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ts", nargs="+", required=True)
    parser.add_argument("lupdate", nargs=argparse.REMAINDER, help="the lupdate command without -ts")
    args = parser.parse_args()
    command = [a for a in args.lupdate if a != "--"]
    failed = False
    with tempfile.TemporaryDirectory() as tmp:
        for ts in map(Path, args.ts):
            copy = Path(tmp) / ts.name
            shutil.copyfile(ts, copy)
            subprocess.run(command + ["-ts", str(copy)], check=True)
            unfinished = [
                m.findtext("source")
                for m in ET.parse(copy).iter("message")
                if m.find("translation") is None
                or m.find("translation").get("type") in ("unfinished", "vanished", "obsolete")
                or not (m.findtext("translation") or "")
            ]
            for source in unfinished:
                print(f"{ts.name}: no translation of {source!r}")
            if not filecmp.cmp(ts, copy, shallow=False):
                print(f"{ts.name} is not what `cmake --build build --target update_translations` writes")
            failed |= bool(unfinished) or not filecmp.cmp(ts, copy, shallow=False)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
