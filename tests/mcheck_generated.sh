#!/usr/bin/env bash
# Generates archives with the real oskenda-cli and checks each against the
# game's grammar: nothing chosen; every family at its highest level that
# conflicts with nothing, with eternal night and no item loss; a hardcore run.
#
#   mcheck_generated.sh CLI DELIVERED_DIR --python=PYTHON --checker=MCHECK_PY
set -euo pipefail
cli="$1"
delivered="$2"
shift 2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

selections=(
    ""
    "13 23 33 46 54 65 75 82 91 103 132 142 152 165 172 183 192 203 211 1000 1020"
    "11 232 121 161 1010 1020"
)
archives=()
for i in "${!selections[@]}"; do
    dir="$work/run$i"
    cp -r "$delivered" "$dir"
    # shellcheck disable=SC2086 # the tokens are meant to split
    (cd "$dir" && QT_QPA_PLATFORM=offscreen "$cli" ${selections[$i]} generate >/dev/null)
    archive=("$dir"/Oskenda*by_Velmaro.zip)
    echo "selection '${selections[$i]}' -> ${archive[0]##*/}"
    archives+=("${archive[0]}")
done

exec bash "$here/mcheck_pack.sh" "$@" "${archives[@]}"
