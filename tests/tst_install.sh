#!/bin/sh
# Installs the build into a temporary prefix and starts the installed window
# through its launcher in a fresh home folder, as a player's menu click would.
# Usage: tst_install.sh <cmake> <build folder> <python3> <project version>
set -u

cmake=$1
build=$2
python=$3
version=$4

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

. "$(dirname "$0")/checks.sh"

# Mode bits rather than `test -w`: as root everything is writable.
mode_of() { stat -c %a "$1"; }
is_plain_data() { [ "$(mode_of "$1")" = 644 ]; }
is_owner_writable() { [ $(( 0$(mode_of "$1") & 0200 )) -ne 0 ]; }

prefix=$tmp/prefix
home=$tmp/home
# A home without xdg-user-dirs set up: the launcher works in ~/Oskenda.
work=$home/Oskenda
data=$prefix/share/oskenda/delivered
mkdir -p "$home"

if ! "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

desc="installs both programs and the launcher"
check test -x "$prefix/bin/oskenda" -a -x "$prefix/bin/oskenda-cli" -a -x "$prefix/bin/oskenda-launch"
desc="installs the dictionaries and the template pack as plain 0644 data"
check is_plain_data "$data/cvqxdic.json"
check is_plain_data "$data/mpqxdic.json"
check is_plain_data "$data/muti_mpqxdic.json"
check is_plain_data "$data/workspace/datapack/pack.mcmeta"
check test -d "$data/workspace/datapack/data/common/functions"
desc="installs a valid menu entry that runs the launcher, and its icon"
entry=$prefix/share/applications/io.github.velmaro.Oskenda.desktop
check desktop-file-validate "$entry"
check grep -qx 'Exec=oskenda-launch' "$entry"
check test -s "$prefix/share/icons/hicolor/scalable/apps/io.github.velmaro.Oskenda.svg"
desc="installs AppStream metadata that validates and names the menu entry"
metainfo=$prefix/share/metainfo/io.github.velmaro.Oskenda.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.out" 2>&1
appstream_status=$?
cat "$tmp/appstream.out"
check test "$appstream_status" -eq 0
check grep -qF '<launchable type="desktop-id">io.github.velmaro.Oskenda.desktop</launchable>' "$metainfo"
check grep -qF '<id>io.github.velmaro.Oskenda</id>' "$metainfo"
# One name in two languages: the menu entry says what the software centre says.
names_match() {
    "$python" - "$entry" "$metainfo" <<'PY'
import sys
import xml.etree.ElementTree as ET
entry = {}
for line in open(sys.argv[1], encoding="utf-8").read().split("\n")[1:]:
    if "=" in line:
        key, value = line.split("=", 1)
        entry[key] = value
root = ET.parse(sys.argv[2]).getroot()
lang = "{http://www.w3.org/XML/1998/namespace}lang"
def text(tag, language=None):
    return next(e.text for e in root.findall(tag) if e.get(lang) == language)
expected = {"Name": text("name"), "Name[zh_CN]": text("name", "zh-CN"),
            "Comment": text("summary"), "Comment[zh_CN]": text("summary", "zh-CN")}
wrong = {k: (entry.get(k), v) for k, v in expected.items() if entry.get(k) != v}
print(wrong or "")
sys.exit(1 if wrong else 0)
PY
}
desc="the menu entry's names and comments are the metainfo's, in English and in zh_CN"
check names_match
check grep -q '^GenericName\[zh_CN\]=' "$entry"
# The window says 合约 for a contract; so does every text installed beside it.
one_word() {
    ! { cat "$entry" "$metainfo"; gzip -dc "$prefix"/share/man/*/*.gz "$prefix"/share/man/zh_CN/man1/*.gz; } | grep -q '契约'
}
desc="the menu entry, metainfo and manual pages say 合约, as the window does"
check one_word
desc="installs the licence and the compressed manual pages and changelog"
check test -s "$prefix/share/doc/oskenda/copyright"
for page in oskenda oskenda-cli oskenda-launch; do
    check gzip -t "$prefix/share/man/man1/$page.1.gz"
done
check gzip -t "$prefix/share/doc/oskenda/changelog.gz"
desc="installs the Chinese manual pages where man looks under zh_CN"
for page in oskenda oskenda-cli oskenda-launch; do
    check gzip -t "$prefix/share/man/zh_CN/man1/$page.1.gz"
done

# The manifest must hold this build's checksum of every file the launcher
# upgrades, or an unedited copy would pass for an edited one.
# The generated files, as the build read them from layout/packlayout.h.
generated=$(sed 's/\./\\./g' "$build/generated-files.txt" | paste -s -d '|')
[ -n "$generated" ] || { echo "no generated files listed in $build/generated-files.txt"; exit 1; }
( cd "$data" && find . -type f ) | sed 's|^\./||' | grep -v -E \
    "^workspace/datapack/(overlay_[^/]+/)?data/common/functions?/($generated)\$" >"$tmp/upgraded.list"
manifest=$prefix/share/oskenda/delivered.sha256
records_every_file() {
    ok=0
    while IFS= read -r rel; do
        if ! grep -qxF "$version $(sha256sum <"$data/$rel" | cut -d ' ' -f 1) $rel" "$manifest"; then
            echo "no checksum of $version for $rel in $manifest"
            ok=1
        fi
    done <"$tmp/upgraded.list"
    return $ok
}
desc="the manifest records every delivered file as this version installs it"
check records_every_file

# A window that got as far as the platform plugin has loaded its dictionaries
# and is creating its window.
window_is_up() {
    [ "$(readlink "/proc/$pid/exe")" = "$run_prefix/bin/oskenda" ] &&
        [ "$(readlink "/proc/$pid/cwd")" = "$work" ] &&
        grep -q libqoffscreen "/proc/$pid/maps" 2>/dev/null
}
exited() { ! kill -0 "$pid" 2>/dev/null; }

# A notify-send that records the character set it reads its arguments in,
# each notification's arguments, then a line "--end".
fakebin=$tmp/fakebin
mkdir -p "$fakebin"
cat >"$fakebin/notify-send" <<'FAKE'
#!/bin/sh
printf '%s\n' "charmap=$(locale charmap)" "$@" --end >>"$OSKENDA_TEST_NOTIFICATIONS"
FAKE
chmod +x "$fakebin/notify-send"
notifications=$tmp/notifications

# Starts the launcher of $run_prefix (the tested install unless set) as the
# menu would, waits until the window runs in the working folder, then ends it.
# Arguments after the first are further VARIABLE=VALUE for its environment.
run_prefix=$prefix
launch() {
    what=$1
    shift
    rm -f "$notifications"
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_DOCUMENTS_DIR HOME="$home" QT_QPA_PLATFORM=offscreen \
        PATH="$fakebin:$PATH" OSKENDA_TEST_NOTIFICATIONS="$notifications" "$@" \
        "$run_prefix/bin/oskenda-launch" >"$tmp/launch.out" 2>"$tmp/launch.err" &
    pid=$!
    desc="$what: the window runs in $work"
    check wait_for window_is_up
    kill "$pid" 2>/dev/null
    desc="$what: the window ends when asked"
    check wait_for exited
    wait "$pid" 2>/dev/null
    pid=
    desc="$what: the launcher says where the archives land"
    check grep -qF "$work" "$tmp/launch.err"
}
says() { grep -qF -- "$1" "$2"; }
says_not() { ! grep -qF -- "$1" "$2"; }
# says_both A B FILE: one line of FILE holds both.
says_both() { grep -F -- "$1" "$3" | grep -qF -- "$2"; }
# notified TEXT: a notification of the last start holds TEXT.
notified() { wait_for test -e "$notifications" && grep -qF -- "$1" "$notifications"; }
notified_nothing() { sleep 0.5; test ! -e "$notifications"; }

launch "first start"
desc="first start says it created the working folder, on standard error and to the desktop"
check says "已建立工作文件夹 $work" "$tmp/launch.err"
check notified "已建立工作文件夹 $work"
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
desc="second start tells the desktop nothing"
check notified_nothing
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

# An upgrade, from an earlier release whose pack.mcmeta, load function and a
# generated function differed: the player edits the load function and
# generates. The earlier release is this install with those files changed; the
# upgraded one is this install with the earlier checksums recorded, as a
# release records its predecessors'. "without records" starts from a working
# folder seeded by a launcher that kept no record of its starts.
mcmeta=workspace/datapack/pack.mcmeta
load=workspace/datapack/data/common/functions/load.mcfunction
generated=workspace/datapack/data/common/functions/qx.mcfunction
old=$tmp/old
new=$tmp/new
cp -a "$prefix" "$old"
cp -a "$prefix" "$new"
for rel in "$mcmeta" "$load" "$generated"; do
    printf '\r\n# as an earlier release delivered it' >>"$old/share/oskenda/delivered/$rel"
done
for rel in "$mcmeta" "$load"; do
    echo "0.9.0 $(sha256sum <"$old/share/oskenda/delivered/$rel" | cut -d ' ' -f 1) $rel" \
        >>"$new/share/oskenda/delivered.sha256"
done

upgrade() {
    case=$1
    home=$tmp/home-$2
    work=$home/Oskenda
    mkdir -p "$home"
    run_prefix=$old
    launch "$case, earlier release"
    printf 'edited by the player' >"$work/$load"
    printf 'generated by the player' >"$work/$generated"
    if [ "$2" = without-records ]; then
        rm -f "$work/.oskenda-launch.sha256"
    fi
    run_prefix=$new
    launch "$case, first start after the upgrade"
    cp "$tmp/launch.err" "$tmp/upgrade.err"
    desc="$case: the unedited pack.mcmeta is replaced by the new one"
    check cmp -s "$new/share/oskenda/delivered/$mcmeta" "$work/$mcmeta"
    desc="$case: the upgrade says so on standard error"
    check says "$work/$mcmeta 已更新" "$tmp/upgrade.err"
    desc="$case: the edited load function is kept"
    check test "$(cat "$work/$load")" = 'edited by the player'
    desc="$case: standard error names the edited copy and where the new one is"
    check says_both "$work/$load" "$new/share/oskenda/delivered/$load" "$tmp/upgrade.err"
    desc="$case: so does a notification"
    check notified "$new/share/oskenda/delivered/$load"
    desc="$case: the generated function is left as the last generation wrote it"
    check test "$(cat "$work/$generated")" = 'generated by the player'
    desc="$case: nothing is said about the generated function"
    check says_not "$generated" "$tmp/upgrade.err"
    launch "$case, second start after the upgrade"
    desc="$case: the edited copy is named once, not on every start"
    check says_not "$work/$load" "$tmp/launch.err"
    desc="$case: deleting the edited copy takes the new one"
    rm -f "$work/$load"
    launch "$case, start after deleting the edited copy"
    check cmp -s "$new/share/oskenda/delivered/$load" "$work/$load"
}
upgrade "upgrade with records" with-records
upgrade "upgrade without records" without-records

# A player's copy no release delivered is an edit even when the installed
# file never changed: it is kept, and not named, since there is nothing new.
home=$tmp/home-unchanged
work=$home/Oskenda
mkdir -p "$home"
run_prefix=$prefix
# A file no release since the first has changed, whose edit still lets the window start.
unchanged=workspace/datapack/data/minecraft/tags/entity_types/spider.json
launch "unchanged release"
printf 'edited by the player' >"$work/$unchanged"
rm -f "$work/.oskenda-launch.sha256"
launch "unchanged release, without records"
desc="unchanged release: the edited $unchanged is kept and not named"
check test "$(cat "$work/$unchanged")" = 'edited by the player'
check says_not "$unchanged" "$tmp/launch.err"

# Where the working folder is: the documents folder as xdg-user-dirs has it
# set up, else ~/Oskenda. xdg-user-dir reads ~/.config/user-dirs.dirs.
documents_case() {
    home=$tmp/home-$1
    mkdir -p "$home/.config"
    printf 'XDG_DOCUMENTS_DIR="%s"\n' "$2" >"$home/.config/user-dirs.dirs"
    work=$3
    launch "documents folder $2"
    desc="documents folder $2: the working folder is $work, seeded"
    check cmp -s "$data/cvqxdic.json" "$work/cvqxdic.json"
}
documents_case chinese '$HOME/文档' "$tmp/home-chinese/文档/Oskenda"
documents_case english '$HOME/Documents/' "$tmp/home-english/Documents/Oskenda"
# What xdg-user-dir answers where no documents folder is set up.
documents_case home '$HOME' "$tmp/home-home/Oskenda"
documents_case home-slash '$HOME/' "$tmp/home-home-slash/Oskenda"
documents_case relative 'Documents' "$tmp/home-relative/Oskenda"
# A system without xdg-user-dirs, or one that answers nothing.
home=$tmp/home-no-xdg
work=$home/Oskenda
mkdir -p "$home"
fakexdg=$tmp/fakexdg
mkdir -p "$fakexdg"
printf '#!/bin/sh\nexit 1\n' >"$fakexdg/xdg-user-dir"
chmod +x "$fakexdg/xdg-user-dir"
launch "xdg-user-dir failing" PATH="$fakexdg:$fakebin:$PATH"
desc="xdg-user-dir failing: seeded ~/Oskenda"
check cmp -s "$data/cvqxdic.json" "$work/cvqxdic.json"

# An upgrade from a release that worked in ${XDG_DATA_HOME:-~/.local/share}/oskenda:
# the folder moves, whole, once.
earlier_folder() {
    mkdir -p "$1"
    cp -R "$data/." "$1/"
    chmod -R u+w "$1"
    printf 'archive bytes' >"$1/Oskenda13by_Velmaro.zip"
    printf '{"10": "edited"}' >"$1/cvqxdic.json.player"
    printf 'edited by the player' >"$1/$unchanged"
    printf 'state of the last start\n' >"$1/.oskenda-launch.sha256"
    ( cd "$1" && find . -type f | sort | xargs sha256sum ) >"$tmp/earlier.sums"
}
same_files() { ( cd "$1" && grep -v ' ./\.oskenda-launch\.sha256$' "$tmp/earlier.sums" | sha256sum -c --quiet - ); }
# moved_case DESCRIPTION HOME EARLIER-FOLDER XDG_DATA_HOME
moved_case() {
    home=$2
    work=$home/Oskenda
    earlier=$3
    mkdir -p "$home"
    earlier_folder "$earlier"
    launch "$1" XDG_DATA_HOME="$4"
    desc="$1: the earlier folder $earlier is gone"
    check test ! -e "$earlier"
    desc="$1: its archive, edits and files are all in $work"
    check same_files "$work"
    check test "$(cat "$work/$unchanged")" = 'edited by the player'
    desc="$1: its record of the last start came along and was renewed"
    check grep -q 'cvqxdic.json$' "$work/.oskenda-launch.sha256"
    desc="$1: the move is said on standard error and to the desktop"
    check says_both "$earlier" "$work" "$tmp/launch.err"
    check notified "$earlier"
    launch "$1, next start"
    desc="$1, next start: the move is said once"
    check says_not "$earlier" "$tmp/launch.err"
    check notified_nothing
}
moved_case "upgrade from 1.1.0" "$tmp/home-moved" "$tmp/home-moved/.local/share/oskenda" ""
moved_case "upgrade from 1.1.0 with XDG_DATA_HOME" "$tmp/home-moved-xdg" "$tmp/home-moved-xdg/data/oskenda" \
    "$tmp/home-moved-xdg/data"

# Both folders there (the player made one): the earlier one is left alone.
home=$tmp/home-both
work=$home/Oskenda
mkdir -p "$home"
earlier_folder "$home/.local/share/oskenda"
mkdir -p "$work"
launch "both folders"
desc="both folders: the earlier folder stays as it was"
check same_files "$home/.local/share/oskenda"
check test -e "$home/.local/share/oskenda/.oskenda-launch.sha256"
desc="both folders: nothing is moved into the working folder"
check test ! -e "$work/Oskenda13by_Velmaro.zip"

# No locale at all, as `su - player` gives: notify-send must still read the
# Chinese text as UTF-8, or it refuses it.
home=$tmp/home-no-locale
work=$home/Oskenda
mkdir -p "$home"
launch "no locale" LC_ALL= LANG= LC_MESSAGES=
desc="no locale: notify-send reads the Chinese notice as UTF-8"
check notified "已建立工作文件夹 $work"
check notified "charmap=UTF-8"

# Under an English locale the launcher speaks English.
home=$tmp/home-english-locale
work=$home/Oskenda
mkdir -p "$home"
launch "English locale" LC_ALL=en_US.UTF-8
desc="English locale: the notices are English"
check says "created the working folder $work" "$tmp/launch.err"
check notified "created the working folder $work"
check says_not "工作文件夹" "$tmp/launch.err"

if [ "$failures" -ne 0 ]; then
    echo "--- last launcher output"; cat "$tmp/launch.err"
    echo "--- oskenda-cli output"; cat "$tmp/cli.out"
fi
finish
