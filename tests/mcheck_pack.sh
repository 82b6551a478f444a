#!/usr/bin/env bash
# Checks data packs against Minecraft 1.16's command grammar and pack rules with
# mcheck: every pack folder or archive given, each must report 0 errors.
#
#   mcheck_pack.sh --python=PYTHON --checker=MCHECK_PY PACK_OR_ZIP...
#
# Exits 77 (a skip for CTest) when the checker or Python is missing: mcheck is
# not part of this repository and sits beside the clone only where it is set up.
set -u

skip=77
python=
checker=
paths=()
for arg in "$@"; do
    case "$arg" in
        --python=*) python="${arg#--python=}" ;;
        --checker=*) checker="${arg#--checker=}" ;;
        *) paths+=("$arg") ;;
    esac
done

if [ -z "$checker" ] || [ ! -f "$checker" ]; then
    echo "SKIPPED: the pack checker mcheck is not installed at '${checker:-<none given>}'"
    exit "$skip"
fi
if [ -z "$python" ] || ! command -v "$python" >/dev/null 2>&1; then
    python="$(command -v python3 || true)"
fi
if [ -z "$python" ]; then
    echo "SKIPPED: no Python 3 interpreter to run $checker"
    exit "$skip"
fi
if [ "${#paths[@]}" -eq 0 ]; then
    echo "mcheck_pack.sh: no pack folder or archive to check" >&2
    exit 2
fi

status=0
for path in "${paths[@]}"; do
    echo "== $path"
    # Missing paths fail here, through mcheck's own status 2.
    "$python" "$checker" "$path" || status=1
done
exit "$status"
