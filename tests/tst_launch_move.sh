#!/bin/sh
# The launcher's move of a working folder of an earlier release, from
# ${XDG_DATA_HOME:-~/.local/share}/oskenda to the documents folder, case by
# case, with a window that only records where it started. The cases across
# file systems mount a tmpfs in a private mount namespace, so they need root.
# Usage: tst_launch_move.sh <cmake> <build folder>
#        tst_launch_move.sh --across <test folder>   (inside the namespace)
set -u

. "$(dirname "$0")/checks.sh"

if [ "${1:-}" = --across ]; then
    tmp=$2
else
    cmake=$1
    build=$2
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/tst_launch_move.XXXXXX") || exit 1
    tmp=$(cd "$tmp" && pwd -P) || exit 1
    trap 'umount "$tmp/other" 2>/dev/null; rm -rf "$tmp"' EXIT
    trap 'exit 1' INT TERM
    if ! "$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1; then
        cat "$tmp/install.log"
        echo "FAIL: cmake --install"
        exit 1
    fi
    # The window only says where it started.
    printf '#!/bin/sh\npwd -P >"$OSKENDA_TEST_WINDOW"\n' >"$tmp/prefix/bin/oskenda"
    mkdir -p "$tmp/fakebin"
    real_sync=$(command -v sync)
    # A notify-send that records; a sync that, at the call the test names,
    # kills the launcher that called it or waits for the test's word.
    cat >"$tmp/fakebin/notify-send" <<'FAKE'
#!/bin/sh
printf '%s\n' "$@" >>"$OSKENDA_TEST_NOTIFICATIONS"
FAKE
    cat >"$tmp/fakebin/sync" <<FAKE
#!/bin/sh
count=\$((\$(cat "\$OSKENDA_TEST_SYNCS" 2>/dev/null || echo 0) + 1))
echo \$count >"\$OSKENDA_TEST_SYNCS"
if [ "\$count" = "\${OSKENDA_TEST_KILL_AT_SYNC:-}" ]; then
    kill -KILL \$PPID
    exit 1
fi
if [ "\$count" = "\${OSKENDA_TEST_PAUSE_AT_SYNC:-}" ]; then
    : >"\$OSKENDA_TEST_PAUSED"
    i=0
    while [ ! -e "\$OSKENDA_TEST_GO" ] && [ \$i -lt 300 ]; do sleep 0.1; i=\$((i + 1)); done
fi
exec $real_sync "\$@"
FAKE
    # A cp that copies a single file of a folder, then kills the launcher.
    cat >"$tmp/fakebin/cp-killed" <<'FAKE'
#!/bin/sh
if [ "$1" = -a ]; then
    mkdir "$4" && cp "$3/cvqxdic.json" "$4/"
    kill -KILL $PPID
    exit 1
fi
exec /bin/cp "$@"
FAKE
    chmod +x "$tmp/fakebin/notify-send" "$tmp/fakebin/sync" "$tmp/fakebin/cp-killed"
fi

prefix=$tmp/prefix
data=$prefix/share/oskenda/delivered
unchanged=workspace/datapack/data/minecraft/tags/entity_types/spider.json

# earlier_folder FOLDER: as a player of an earlier release left it.
earlier_folder() {
    mkdir -p "$1"
    cp -R "$data/." "$1/"
    chmod -R u+w "$1"
    printf 'archive bytes' >"$1/Oskenda13by_Velmaro.zip"
    printf '{"10": "edited"}' >"$1/cvqxdic.json.player"
    printf 'edited by the player' >"$1/$unchanged"
    ( cd "$1" && find . -type f | sort | xargs sha256sum ) >"$tmp/sums.$case"
}
# same_files FOLDER: the earlier folder's files, unchanged.
same_files() { ( cd "$1" && sha256sum -c --quiet "$tmp/sums.$case" ); }
# A case's home: documents folder DOCUMENTS (as user-dirs.dirs names it).
new_case() {
    case=$1
    home=$tmp/home-$case
    earlier=$home/.local/share/oskenda
    mkdir -p "$home/.config"
    printf 'XDG_DOCUMENTS_DIR="%s"\n' "$2" >"$home/.config/user-dirs.dirs"
    work=$(eval "HOME=$home; echo \"$2\"")/Oskenda
    out=$tmp/out-$case
    rm -f "$tmp/syncs"
}
# start [VARIABLE=VALUE...]: the launcher, as the menu would start it, in
# English; its standard error goes to $out.
start() {
    rm -f "$tmp/window" "$tmp/notified"
    if [ -n "${player:-}" ]; then
        touch "$tmp/window" "$tmp/notified" "$tmp/syncs"
        chmod 666 "$tmp/window" "$tmp/notified" "$tmp/syncs"
    fi
    # As the unprivileged player where the case says so.
    ${player:+setpriv --reuid=$player --regid=$player --clear-groups} env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_RUNTIME_DIR -u LANGUAGE -u LC_MESSAGES \
        HOME="$home" LC_ALL=en_US.UTF-8 PATH="$tmp/fakebin:$PATH" \
        OSKENDA_TEST_WINDOW="$tmp/window" OSKENDA_TEST_NOTIFICATIONS="$tmp/notified" \
        OSKENDA_TEST_SYNCS="$tmp/syncs" "$@" "$prefix/bin/oskenda-launch" >/dev/null 2>"$out"
}
window_in() { [ "$(cat "$tmp/window" 2>/dev/null)" = "$(cd "$1" && pwd -P)" ]; }
# notified TEXT: the launcher sends its notification without waiting for it,
# so the recorder may still be writing when the launcher has ended.
notified() { wait_for grep -qsF -- "$1" "$tmp/notified"; }
says() { grep -qF -- "$1" "$out"; }
says_not() { ! grep -qF -- "$1" "$out"; }
# says_both A B: one line says both.
says_both() { grep -F -- "$1" "$out" | grep -qF -- "$2"; }
# Nothing hidden of a move left beside either folder.
nothing_hidden() {
    left=$(find "$home" "$(dirname "$work")" -maxdepth 3 \( -name '.Oskenda.*' -o -name '.oskenda.moved*' \) 2>/dev/null)
    [ -z "$left" ] || { echo "left: $left"; return 1; }
}
gone() { [ ! -e "$1" ] && [ ! -L "$1" ]; }

# moved_whole WHAT: the checks of a finished move.
moved_whole() {
    desc="$1: the window starts in $work"
    check window_in "$work"
    desc="$1: all the player's files are in $work, edits and archives"
    check same_files "$work"
    desc="$1: the earlier folder is gone"
    check gone "$earlier"
    desc="$1: it says the folder moved, from where to where"
    check says_both "moved the working folder from $earlier" "$work"
    desc="$1: it says nothing of a created folder"
    check says_not "created the working folder"
    desc="$1: nothing is left in hidden folders"
    check nothing_hidden
}
# not_moved WHAT: the checks of a move that could not be done.
not_moved() {
    desc="$1: the window starts in the earlier folder, which holds the files"
    check window_in "$earlier"
    desc="$1: the earlier folder keeps every file"
    check same_files "$earlier"
    desc="$1: it says the folder could not move, and where the files are"
    check says_both "cannot move the working folder $earlier to $work" "all your files are still in $earlier"
    desc="$1: so does a notification"
    check notified "cannot move the working folder $earlier"
    desc="$1: it says nothing of a moved or created folder"
    check says_not "moved the working folder"
    check says_not "created the working folder"
    desc="$1: nothing is left in hidden folders"
    check nothing_hidden
}

# generation_held FOLDER: a generation of an earlier release's window holds
# the folder's lock until the test says go, then writes its archive there.
generation_held() {
    rm -f "$tmp/go"
    ( cd "$1" && exec flock .oskenda-generation.lock sh -c '
        i=0
        while [ ! -e "$0" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
        printf "generated during the move" >Oskenda7by_Velmaro.zip
        rm -f .oskenda-generation.lock' "$tmp/go" ) &
    holder=$!
    wait_for sh -c '! flock -n "$0" true' "$1/.oskenda-generation.lock"
}
children_of() { cat /proc/"$1"/task/*/children 2>/dev/null; }
# waits_in PID ARGUMENTS: the launcher started as PID (a subshell, whose
# child it is) waits in flock ARGUMENTS.
waits_in() {
    for launcher_pid in $(children_of "$1"); do
        for child in $(children_of "$launcher_pid"); do
            tr '\0' ' ' 2>/dev/null <"/proc/$child/cmdline" | grep -qF "flock $2" && return 0
        done
    done
    return 1
}
generation_case() {
    generation_held "$earlier"
    start &
    launcher=$!
    desc="$1: the launcher waits for the generation"
    check wait_for waits_in "$launcher" "-w 60"
    : >"$tmp/go"
    wait "$holder"
    wait "$launcher"
    moved_whole "$1"
    desc="$1: the archive of that generation is in $work"
    check test "$(cat "$work/Oskenda7by_Velmaro.zip" 2>/dev/null)" = "generated during the move"
}

if [ "${1:-}" = --across ]; then
    # The documents folder is on a file system of its own.
    other=$tmp/other
    mount -t tmpfs -o size=64m tmpfs "$other" || { echo "FAIL: cannot mount a tmpfs"; exit 1; }

    new_case across "$other/docs-across"
    earlier_folder "$earlier"
    start
    moved_whole "across file systems"
    start
    desc="across file systems, next start: the move is not said again"
    check says_not "$earlier"

    # Killed at each step, then started again: the move finishes, or starts
    # over from the intact earlier folder.
    for step in 1 2 3 4; do
        new_case "killed-at-sync-$step" "$other/docs-killed-$step"
        earlier_folder "$earlier"
        start OSKENDA_TEST_KILL_AT_SYNC=$step
        start
        moved_whole "killed at step $step of the move, started again"
        desc="killed at step $step, started again: the edited file is the player's"
        check test "$(cat "$work/$unchanged")" = 'edited by the player'
    done
    new_case killed-copying "$other/docs-killed-copying"
    earlier_folder "$earlier"
    ln -s "$tmp/fakebin/cp-killed" "$tmp/cp"
    start PATH="$tmp:$tmp/fakebin:$PATH"
    rm -f "$tmp/cp"
    start
    moved_whole "killed while copying, started again"

    new_case generation-across "$other/docs-generation"
    earlier_folder "$earlier"
    generation_case "a generation of an earlier window, across file systems"

    # A second launcher started during the move waits for it.
    new_case two-launchers "$other/docs-two"
    earlier_folder "$earlier"
    generation_held "$earlier"
    start &
    first=$!
    wait_for waits_in "$first" "-w 60"
    out=$tmp/out-two-launchers-second
    start &
    second=$!
    desc="two launchers: the second waits for the first"
    check wait_for waits_in "$second" "-w 300"
    : >"$tmp/go"
    wait "$holder"
    wait "$first"
    wait "$second"
    desc="two launchers: the second says neither moved nor created"
    check says_not "moved the working folder"
    check says_not "created the working folder"
    out=$tmp/out-two-launchers
    moved_whole "two launchers, the first"

    # A generation started during the copy is refused, not lost.
    new_case generation-refused "$other/docs-refused"
    earlier_folder "$earlier"
    rm -f "$tmp/go" "$tmp/paused"
    start OSKENDA_TEST_PAUSE_AT_SYNC=2 OSKENDA_TEST_PAUSED="$tmp/paused" OSKENDA_TEST_GO="$tmp/go" &
    launcher=$!
    wait_for test -e "$tmp/paused"
    ( cd "$earlier" && env HOME="$home" timeout 60 "$prefix/bin/oskenda-cli" generate ) >"$tmp/cli.out" 2>&1
    cli_status=$?
    : >"$tmp/go"
    wait "$launcher"
    desc="a generation during the copy: refused, as the launcher holds the lock"
    check test "$cli_status" -ne 0
    moved_whole "a generation during the copy"

    # Failures: the files stay where they are, and the window works there.
    new_case full "$other/small/docs"
    mkdir -p "$other/small"
    mount -t tmpfs -o size=512k tmpfs "$other/small"
    earlier_folder "$earlier"
    head -c 2000000 /dev/zero >"$earlier/big.bin"
    ( cd "$earlier" && find . -type f | sort | xargs sha256sum ) >"$tmp/sums.$case"
    start
    not_moved "disk full"
    start
    not_moved "disk full, next start"

    # A file the player cannot read: only an unprivileged player meets it.
    new_case unreadable "$other/docs-unreadable"
    earlier_folder "$earlier"
    chmod 000 "$earlier/cvqxdic.json.player"
    mkdir -p "$other/docs-unreadable"
    chown -R 65534:65534 "$home" "$other/docs-unreadable"
    chmod 755 "$tmp"
    player=65534
    start
    not_moved "an unreadable file"
    start
    not_moved "an unreadable file, next start"
    player=

    new_case read-only "$other/docs-read-only"
    earlier_folder "$earlier"
    mount --bind "$home/.local/share" "$home/.local/share"
    mount -o remount,bind,ro "$home/.local/share"
    start
    not_moved "read-only share folder, across file systems"
    umount "$home/.local/share"

    new_case read-only-one "\$HOME/Documents"
    earlier_folder "$earlier"
    mount --bind "$home/.local/share" "$home/.local/share"
    mount -o remount,bind,ro "$home/.local/share"
    start
    not_moved "read-only share folder"
    umount "$home/.local/share"
    finish
fi

new_case one "\$HOME/Documents"
earlier_folder "$earlier"
start
moved_whole "one file system"
start
desc="one file system, next start: the move is not said again"
check says_not "$earlier"

new_case link "\$HOME/Documents"
earlier_folder "$home/real"
mkdir -p "$home/.local/share"
ln -s ../../real "$earlier"
start
desc="a relative link at the old place: the working folder leads to its folder"
check same_files "$work"
check window_in "$home/real"
desc="a relative link at the old place: it is gone from there"
check gone "$earlier"
desc="a relative link at the old place: it says the folder moved"
check says_both "moved the working folder from $earlier" "$work"

# A window of an earlier release killed while generating left its lock file.
new_case stale-lock "\$HOME/Documents"
earlier_folder "$earlier"
printf '4242\noskenda\n' >"$earlier/.oskenda-generation.lock"
start
moved_whole "a stale generation lock"
desc="a stale generation lock: it is not carried into $work"
check gone "$work/.oskenda-generation.lock"

# The launcher of earlier releases, interrupted, left a hidden folder.
new_case left-hidden "\$HOME/Documents"
mkdir -p "$home/Documents/.Oskenda.moving.4242"
printf 'archive bytes' >"$home/Documents/.Oskenda.moving.4242/Oskenda13by_Velmaro.zip"
start
desc="a hidden folder of an interrupted earlier move: it is named on standard error and to the desktop"
check says "$home/Documents/.Oskenda.moving.4242 is a hidden folder"
check notified "$home/Documents/.Oskenda.moving.4242"
desc="a hidden folder of an interrupted earlier move: it is left as it is"
check test -e "$home/Documents/.Oskenda.moving.4242/Oskenda13by_Velmaro.zip"

new_case generation "\$HOME/Documents"
earlier_folder "$earlier"
generation_case "a generation of an earlier window"

for kind in empty files link; do
    new_case "exists-$kind" "\$HOME/Documents"
    earlier_folder "$earlier"
    case $kind in
        empty) mkdir -p "$work" ;;
        files) mkdir -p "$work" && printf 'mine' >"$work/notes.txt" ;;
        link) mkdir -p "$home/elsewhere" "$(dirname "$work")" && ln -s "$home/elsewhere" "$work" ;;
    esac
    for run in first next; do
        start
        desc="the new folder exists ($kind), $run start: the earlier folder stays, whole"
        check same_files "$earlier"
        desc="the new folder exists ($kind), $run start: it says the earlier folder was not moved"
        check says_both "the earlier working folder $earlier was not moved" "$work"
        check notified "$earlier"
        desc="the new folder exists ($kind), $run start: the window starts in $work"
        check window_in "$work"
    done
done

new_case inside "\$HOME/.local/share/oskenda/Documents"
earlier_folder "$earlier"
start
not_moved "the documents folder inside the earlier folder"
desc="the documents folder inside the earlier folder: nothing is made there"
check gone "$work"

if [ "$(id -u)" = 0 ] && unshare -m --propagation private true 2>/dev/null; then
    mkdir -p "$tmp/other"
    unshare -m --propagation private sh "$0" --across "$tmp"
    across=$?
    desc="the cases across file systems pass"
    check test "$across" -eq 0
else
    echo "SKIP: the cases across file systems need root and unshare -m"
fi
finish
