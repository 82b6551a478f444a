# Sourced by the shell tests: `desc=...; check COMMAND...` prints PASS or FAIL
# with the description and counts the failures; `finish` ends the test with
# their count; `wait_for COMMAND...` polls until it succeeds, for up to 30 s,
# which bounds every wait of a test.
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
