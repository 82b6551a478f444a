# Sourced by the shell tests: `desc=...; check COMMAND...` prints PASS or FAIL
# with the description and counts the failures; `finish` ends the test with
# their count.
failures=0
check() {
    if "$@"; then
        echo "PASS: $desc"
    else
        echo "FAIL: $desc"
        failures=$((failures + 1))
    fi
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}
