#!/bin/sh
# Installs the build into a temporary prefix and starts the installed window
# through its launcher in a fresh home folder, as a player's menu click would.
# Usage: tst_install.sh <cmake> <build folder> <python3>
set -u

cmake=$1
build=$2
python=$3

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tst_install.XXXXXX") || exit 1
# Physical path: the running window's working directory is compared with it.
tmp=$(cd "$tmp" && pwd -P) || exit 1
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

failures=0
check() {
    if "$@"; then
        echo "PASS: $desc"
    else
        echo "FAIL: $desc"
        failures=$((failures + 1))
    fi
}

# Mode bits rather than `test -w`: as root everything is writable.
mode_of() { stat -c %a "$1"; }
is_read_only() { [ "$(mode_of "$1")" = 444 ]; }
is_owner_writable() { [ $(( 0$(mode_of "$1") & 0200 )) -ne 0 ]; }

# Polls for up to 30 s; every wait in this test is bounded by it.
wait_for() {
    i=0
    while [ $i -lt 300 ]; do
        if "$@"; then
            return 0
        fi
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

prefix=$tmp/prefix
home=$tmp/home
work=$home/.local/share/oskenda
data=$prefix/share/oskenda/delivered
mkdir -p "$home"

if ! "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

desc="installs both programs and the launcher"
check test -x "$prefix/bin/oskenda" -a -x "$prefix/bin/oskenda-cli" -a -x "$prefix/bin/oskenda-launch"
desc="installs the dictionaries and the template pack read-only"
check is_read_only "$data/cvqxdic.json"
check is_read_only "$data/mpqxdic.json"
check is_read_only "$data/muti_mpqxdic.json"
check test -d "$data/workspace/datapack/data/common/functions"
desc="installs a valid menu entry that runs the launcher, and its icon"
entry=$prefix/share/applications/io.github.velmaro.Oskenda.desktop
check desktop-file-validate "$entry"
check grep -qx 'Exec=oskenda-launch' "$entry"
check test -s "$prefix/share/icons/hicolor/scalable/apps/io.github.velmaro.Oskenda.svg"

# A window that got as far as the platform plugin has loaded its dictionaries
# and is creating its window.
window_is_up() {
    [ "$(readlink "/proc/$pid/exe")" = "$prefix/bin/oskenda" ] &&
        [ "$(readlink "/proc/$pid/cwd")" = "$work" ] &&
        grep -q libqoffscreen "/proc/$pid/maps" 2>/dev/null
}
exited() { ! kill -0 "$pid" 2>/dev/null; }

# Starts the launcher as the menu would, waits until the window runs in the
# working folder, then ends it.
launch() {
    env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
        "$prefix/bin/oskenda-launch" >"$tmp/launch.out" 2>"$tmp/launch.err" &
    pid=$!
    desc="$1: the window runs in $work"
    check wait_for window_is_up
    kill "$pid" 2>/dev/null
    desc="$1: the window ends when asked"
    check wait_for exited
    wait "$pid" 2>/dev/null
    pid=
    desc="$1: the launcher says where the archives land"
    check grep -qF "$work" "$tmp/launch.err"
}

launch "first start"
( cd "$data" && find . -type f ) >"$tmp/delivered.list"
all_copied() {
    ok=0
    while IFS= read -r rel; do
        rel=${rel#./}
        if ! cmp -s "$data/$rel" "$work/$rel" || ! is_owner_writable "$work/$rel"; then
            echo "not copied, or not writable: $work/$rel"
            ok=1
        fi
    done <"$tmp/delivered.list"
    return $ok
}
desc="first start copies every delivered file, writable"
check all_copied
desc="first start creates the function folder, which the window does not create"
check test -d "$work/workspace/datapack/data/common/functions"

# The player edits a dictionary and a pack file and loses another one: a
# second start keeps the edits and brings back only what is missing.
"$python" -c '
import json, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    names = json.load(f)
names["10"] = "玩家改过的名字"
with open(path, "w", encoding="utf-8") as f:
    json.dump(names, f, ensure_ascii=False)
' "$work/cvqxdic.json"
cp "$work/cvqxdic.json" "$tmp/edited.json"
edited_pack=$(grep '^\./workspace/' "$tmp/delivered.list" | head -n 1)
lost_pack=$(grep '^\./workspace/' "$tmp/delivered.list" | sed -n 2p)
if [ -n "$edited_pack" ]; then
    printf 'edited by the player' >"$work/$edited_pack"
fi
if [ -n "$lost_pack" ]; then
    rm -f "$work/$lost_pack"
fi
launch "second start"
desc="second start keeps the edited dictionary"
check cmp -s "$tmp/edited.json" "$work/cvqxdic.json"
if [ -n "$edited_pack" ]; then
    desc="second start keeps the edited pack file $edited_pack"
    check test "$(cat "$work/$edited_pack")" = 'edited by the player'
fi
if [ -n "$lost_pack" ]; then
    desc="second start brings back the missing pack file $lost_pack"
    check cmp -s "$data/$lost_pack" "$work/$lost_pack"
fi

# The edited pack file would be packed as is; put the delivered one back so
# the archive below is the delivered pack.
if [ -n "$edited_pack" ]; then
    cp "$data/$edited_pack" "$work/$edited_pack" && chmod u+w "$work/$edited_pack"
fi

( cd "$work" && env HOME="$home" QT_QPA_PLATFORM=offscreen timeout 60 "$prefix/bin/oskenda-cli" generate ) \
    >"$tmp/cli.out" 2>&1
cli_status=$?
desc="the installed oskenda-cli generates in the working folder"
check test "$cli_status" -eq 0
desc="the archive lands in the working folder and holds the generated chat function"
archive=$work/Oskenda0by_Velmaro.zip
check "$python" -c '
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    assert "data/common/functions/qx.mcfunction" in z.namelist(), z.namelist()
' "$archive"
desc="nothing is written into the installed data"
check test ! -e "$data/Oskenda0by_Velmaro.zip"

if [ "$failures" -ne 0 ]; then
    echo "--- last launcher output"; cat "$tmp/launch.err"
    echo "--- oskenda-cli output"; cat "$tmp/cli.out"
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
