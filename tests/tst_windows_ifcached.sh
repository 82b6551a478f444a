#!/bin/sh
# scripts/windows --if-cached, as scripts/test calls it: a cross build that is
# not set up is skipped with one line saying why and status 0; one that is set
# up and cached but fails still fails. apt-get and dpkg-query are stubbed
# where a row needs the versions to be readable.
# Usage: tst_windows_ifcached.sh <source folder>
set -u

src=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tst_windows_ifcached.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM

. "$(dirname "$0")/checks.sh"

# An apt with no source entries at all, as on a fresh machine.
mkdir -p "$tmp/apt/parts" "$tmp/apt/lists/partial"
: >"$tmp/apt/sources.list"
cat >"$tmp/apt/apt.conf" <<EOF
Dir::Etc::sourcelist "$tmp/apt/sources.list";
Dir::Etc::sourceparts "$tmp/apt/parts";
Dir::State::Lists "$tmp/apt/lists";
EOF

# Stubs that name every source version; the compiler only where asked.
stubs() {
    mkdir -p "$tmp/$1"
    cat >"$tmp/$1/apt-get" <<'EOF'
#!/bin/sh
for p; do :; done
echo "'http://deb.example/$p.dsc' ${p}_1.0-1.dsc 1 SHA256:00"
EOF
    if [ "$2" = compiler ]; then
        printf '#!/bin/sh\necho 12.0\n' >"$tmp/$1/dpkg-query"
    else
        printf '#!/bin/sh\nexit 1\n' >"$tmp/$1/dpkg-query"
    fi
    chmod +x "$tmp/$1/apt-get" "$tmp/$1/dpkg-query"
}
stubs versions no-compiler
stubs all compiler

# A cache whose markers say done but whose Qt is not there: the build fails.
broken_cache="$tmp/broken-cache"
mkdir -p "$broken_cache/qtbase-1.0-1.qtsvg-1.0-1.libzip-1.0-1.mingw-12.0/qt" \
    "$broken_cache/qtbase-1.0-1.qtsvg-1.0-1.libzip-1.0-1.mingw-12.0/libzip"
touch "$broken_cache/qtbase-1.0-1.qtsvg-1.0-1.libzip-1.0-1.mingw-12.0/qt/.done" \
    "$broken_cache/qtbase-1.0-1.qtsvg-1.0-1.libzip-1.0-1.mingw-12.0/libzip/.done"

# run NAME PATH-PREFIX CACHE [VAR=VALUE]: scripts/windows --if-cached, its
# output in $tmp/NAME.out and its status in $tmp/NAME.status.
run() {
    name=$1 prefix=$2 cache=$3
    shift 3
    (
        [ -z "$prefix" ] || PATH="$prefix:$PATH"
        export PATH
        env OSKENDA_WINDOWS_CACHE="$cache" OSKENDA_WINDOWS_BUILD_DIR="$tmp/$name-build" \
            OSKENDA_BUILD_DIR="$tmp/$name-linux" "$@" \
            bash "$src/scripts/windows" --if-cached >"$tmp/$name.out" 2>&1
        echo $? >"$tmp/$name.status"
    )
    sed "s/^/    $name: /" "$tmp/$name.out"
}
status_is() { [ "$(cat "$tmp/$1.status")" = "$2" ]; }
one_line() { [ "$(wc -l <"$tmp/$1.out")" -eq 1 ] && grep -q "$2" "$tmp/$1.out"; }

run no-deb-src "" "$tmp/empty-cache" APT_CONFIG="$tmp/apt/apt.conf"
desc="no deb-src entries: status 0"
check status_is no-deb-src 0
desc="no deb-src entries: one line, the tests skipped for that reason"
check one_line no-deb-src "windows tests are skipped: .*no deb-src entries"

run no-compiler "$tmp/versions" "$tmp/empty-cache"
desc="no MinGW compiler: status 0"
check status_is no-compiler 0
desc="no MinGW compiler: one line, the tests skipped for that reason"
check one_line no-compiler "windows tests are skipped: no MinGW compiler"

run no-cache "$tmp/all" "$tmp/empty-cache"
desc="nothing cached: status 0"
check status_is no-cache 0
desc="nothing cached: one line naming the cache folder it looked in"
check one_line no-cache "windows tests are skipped: no static Qt and libzip in $tmp/empty-cache/"

run broken "$tmp/all" "$broken_cache"
desc="a cached cross build that fails: a non-zero status"
check sh -c "! grep -qx 0 '$tmp/broken.status'"
desc="a cached cross build that fails: not reported as skipped"
check sh -c "! grep -q 'windows tests are skipped' '$tmp/broken.out'"

finish
