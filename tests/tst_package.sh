#!/bin/sh
# Builds the Debian packages from the build folder (oskenda-cli, and oskenda,
# the desktop's, on top of it) and checks them as Debian would: lintian finds
# no tag, pedantic and informational ones included, and the control fields tell
# the truth about fonts, section, the game releases and the libraries a server
# needs.
# Usage: tst_package.sh <cpack> <build folder> <source folder> <game releases> <hardened|sanitized>
set -u

cpack=$1
build=$2
source=$3
releases=$4
# The sanitized build goes without Debian's hardening flags (fortify needs the
# optimisation it lacks); its package is never shipped.
build_kind=$5

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tst_package.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM

. "$(dirname "$0")/checks.sh"

if ! command -v lintian >/dev/null; then
    echo "FAIL: lintian is missing; scripts/setup installs it"
    exit 1
fi

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log"
    echo "FAIL: cpack"
    exit 1
fi
if ! deb=$(ls "$tmp"/out/oskenda_*_amd64.deb) || ! cli_deb=$(ls "$tmp"/out/oskenda-cli_*_amd64.deb); then
    ls "$tmp/out"
    echo "FAIL: cpack made no oskenda and oskenda-cli packages"
    exit 1
fi
field() { dpkg-deb -f "$deb" "$1"; }
cli_field() { dpkg-deb -f "$cli_deb" "$1"; }
version=$(field Version)

# Every tag down to the pedantic and informational ones. lintian refuses to
# judge root's runs quietly; only its tags count.
no_tags() {
    lintian --pedantic -I --tag-display-limit 0 "$1" >"$tmp/lintian.out" 2>&1
    lintian_status=$?
    echo "--- lintian --pedantic -I $(basename "$1")"
    cat "$tmp/lintian.out"
    echo "--- lintian exit status $lintian_status"
    tags=$(grep -E '^[EWIPXOC]: ' "$tmp/lintian.out")
    if [ "$build_kind" = sanitized ]; then
        tags=$(printf '%s\n' "$tags" | grep -vE '^I: oskenda(-cli)?: hardening-no-(fortify-functions|bindnow) ')
    fi
    [ "$lintian_status" -eq 0 ] && [ -z "$tags" ]
}
desc="lintian --pedantic -I reports no tag on oskenda (the sanitized build: none but its two hardening tags)"
check no_tags "$deb"
desc="lintian --pedantic -I reports no tag on oskenda-cli (the sanitized build: none but its two hardening tags)"
check no_tags "$cli_deb"

desc="oskenda depends on oskenda-cli of the same version"
check sh -c 'echo "$1" | grep -qE "(^|, )oskenda-cli \(= $2\)(,|$)"' sh "$(field Depends)" "$version"
desc="oskenda-cli depends on no desktop library, and holds no file of the desktop's"
no_desktop() {
    ! cli_field Depends | grep -qE 'libqt5(gui|widgets|dbus|svg)|libxcb|libx11|fonts-' &&
        [ -z "$(cli_field Recommends)" ] &&
        ! dpkg-deb -c "$cli_deb" | grep -qE '/usr/bin/oskenda(-launch)?$|/applications/|/icons/|/metainfo/'
}
check no_desktop
desc="oskenda-cli carries the command line, its manual pages and the delivered files"
check sh -c 'dpkg-deb -c "$1" | grep -q "/usr/bin/oskenda-cli$" &&
    dpkg-deb -c "$1" | grep -q "/usr/share/man/zh_CN/man1/oskenda-cli.1.gz$" &&
    dpkg-deb -c "$1" | grep -q "/usr/share/oskenda/delivered/workspace/datapack/pack.mcmeta$"' sh "$cli_deb"

desc="recommends a font with Chinese glyphs"
check sh -c 'echo "$1" | grep -qE "(^|[ ,|])fonts-noto-cjk( |,|$)"' sh "$(field Recommends)"
desc="recommends xdg-user-dirs and libnotify-bin, which the launcher uses where present"
check sh -c 'echo "$1" | grep -qE "(^|, )xdg-user-dirs(,|$)" && echo "$1" | grep -qE "(^|, )libnotify-bin(,|$)"' sh "$(field Recommends)"
desc="depends on the D-Bus library the notifications go through"
check sh -c 'echo "$1" | grep -qE "(^|, )libqt5dbus5( |,|$)"' sh "$(field Depends)"
desc="both are filed under utils, not under games"
check test "$(field Section) $(cli_field Section)" = "utils utils"

desc="both descriptions name the game releases the archive works in: $releases"
check sh -c 'echo "$1" | grep -qF "releases $3" && echo "$2" | grep -qF "releases $3"' sh \
    "$(field Description)" "$(cli_field Description)" "$releases"
# The players' guide is where a change of releases is made first, in both of its languages.
guide_says_so() {
    sed -n "/^## $1\$/,/^## /p" "$source/README.md" | grep -qF "$releases"
}
desc="the Chinese players' guide in README.md names the same releases"
check guide_says_so '玩家指南'
desc="the English players' guide in README.md names the same releases"
check guide_says_so "Players' guide"
# The description is the player's text, which a generation keeps as it stands.
desc="the template pack's description names the same releases"
check grep -qF "Java版 $releases）" "$source/delivered/workspace/datapack/pack.mcmeta"

dpkg-deb -x "$deb" "$tmp/root"
dpkg-deb -x "$cli_deb" "$tmp/root"
doc=$tmp/root/usr/share/doc/oskenda
changelog_versions() { gzip -dc "$doc/changelog.gz" | sed -n 's/^oskenda (\([^)]*\)).*/\1/p'; }
desc="the changelog's latest entry is this version"
check test "$(changelog_versions | head -n 1)" = "$version"
desc="each package has the same changelog and copyright"
check sh -c 'cmp -s "$1/oskenda/changelog.gz" "$1/oskenda-cli/changelog.gz" &&
    cmp -s "$1/oskenda/copyright" "$1/oskenda-cli/copyright"' sh "$tmp/root/usr/share/doc"
desc="the AppStream metadata's latest release is this version"
check grep -qF "<release version=\"$version\"" "$tmp/root/usr/share/metainfo/io.github.velmaro.Oskenda.metainfo.xml"
# Without its checksums, an earlier release's unedited files would pass for a
# player's edits after an upgrade and never be replaced.
records_earlier_releases() {
    ok=0
    for earlier in $(changelog_versions | sed 1d); do
        if ! grep -q "^$earlier " "$tmp/root/usr/share/oskenda/delivered.sha256"; then
            echo "dist/delivered.sha256.in records no checksums of release $earlier"
            ok=1
        fi
    done
    return $ok
}
desc="the launcher's manifest records every earlier release in the changelog"
check records_earlier_releases

finish
