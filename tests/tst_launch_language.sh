#!/bin/sh
# The launcher, the window and oskenda-cli speak one language for every locale
# setting: each row gives the environment and the language all three must use.
# Usage: tst_launch_language.sh <cmake> <build folder>
set -u

cmake=$1
build=$2

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tst_launch_language.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM

. "$(dirname "$0")/checks.sh"

# Installed, as the launcher finds oskenda-cli beside itself.
prefix=$tmp/prefix
if ! "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
window=$prefix/bin/oskenda
cli=$prefix/bin/oskenda-cli
launcher=$prefix/bin/oskenda-launch

# The language of a --help text: English texts start "Usage:".
language_of() {
    case $(head -n 1) in
        Usage:*) echo en ;;
        用法*) echo zh ;;
        *) echo unknown ;;
    esac
}
# speaks PROGRAM EXPECTED VARIABLE=VALUE...
speaks() {
    program=$1
    expected=$2
    shift 2
    got=$(env -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE "$@" "$program" --help 2>&1 | language_of)
    [ "$got" = "$expected" ] || { echo "$program says $got, not $expected"; return 1; }
}

# expected language, then the environment
while IFS='|' read -r expected environment; do
    [ -n "$expected" ] || continue
    for program in "$window" "$cli" "$launcher"; do
        desc="$environment: $(basename "$program") speaks $expected"
        # The environment column is words, VARIABLE=VALUE each.
        # shellcheck disable=SC2086
        check speaks "$program" "$expected" $environment
    done
done <<'ROWS'
zh|LANG=
zh|LC_ALL=C
zh|LC_ALL=C.UTF-8 LANGUAGE=en
zh|LANG=POSIX LANGUAGE=en_US
zh|LANG=zh_CN.UTF-8
en|LANG=en_US.UTF-8
en|LANG=EN_US.UTF-8
en|LANG=en
en|LANG=EN
en|LANG=en_GB@euro
en|LC_MESSAGES=en_GB.UTF-8 LANG=zh_CN.UTF-8
zh|LC_ALL=zh_CN.UTF-8 LANG=en_US.UTF-8
zh|LC_ALL=zh_CN.UTF-8 LC_MESSAGES=en_US.UTF-8
en|LANG=de_DE.UTF-8 LANGUAGE=EN
en|LANG=de_DE.UTF-8 LANGUAGE=en
en|LANG=de_DE.UTF-8 LANGUAGE=fr:en_US:zh
zh|LANG=en_US.UTF-8 LANGUAGE=zh:en
zh|LANG=en_US.UTF-8 LANGUAGE=zh_TW
zh|LANG=en_US.UTF-8 LANGUAGE=de
en|LANG=en_US.UTF-8 LANGUAGE=:
en|LANG=en_US.UTF-8 LANGUAGE=::
zh|LANG=zh_CN.UTF-8 LANGUAGE=:
en|LANG=zh_CN.UTF-8 LANGUAGE=en-US
zh|LANG=de_DE.UTF-8
ROWS

finish
