#!/usr/bin/env bash
# Checks data packs against Minecraft 1.16's command grammar and pack rules with
# mcheck: every pack folder or archive given, each must report 0 errors.
#
#   mcheck_pack.sh --python=PYTHON --checker=MCHECK_PY PACK_OR_ZIP...
#
# A missing checker or Python is a failure, not a skip: the checker is part of
# the repository, so its absence means a broken checkout or a wrong path.
set -u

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
    echo "mcheck_pack.sh: no pack checker at '${checker:-<none given>}'" >&2
    exit 2
fi
if [ -z "$python" ] || ! command -v "$python" >/dev/null 2>&1; then
    echo "mcheck_pack.sh: no Python 3 interpreter at '${python:-<none given>}' to run $checker" >&2
    exit 2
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
