#!/usr/bin/env bash
# Runs the in-process test suites in two checked builds:
# - Debug with AddressSanitizer and UndefinedBehaviorSanitizer: JUCE's debug
#   checks are on, and their reports ("JUCE Assertion failure", "Leaked objects
#   detected"), which never fail a process, fail this script. The editor's
#   suite runs whole under a virtual display (Xvfb), its window tests included;
#   the hosted suite loads the checked VST3 bundle (damaged states, the editor
#   opened and closed while audio runs);
# - ThreadSanitizer: the test that calls the state functions from a second
#   thread while audio runs.
set -euo pipefail
cd "$(dirname "$0")/.."

configure() { # folder sanitizers
    CCACHE_DIR="$PWD/$1/.ccache" cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
        -DLX_SANITIZE="$2" -DLX_BUILD_BENCH=OFF \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
}

# run_suite folder binary [gtest arguments]: runs one test binary with a private
# HOME and fails on a test failure, a sanitizer report or a JUCE debug report.
# With launcher set (launcher=(xvfb-run ...)), the binary runs through it; JUCE
# reports whose source location matches expected_reports are not failures.
launcher=()
expected_reports='^$'
run_suite() {
    local folder=$1 binary=$2
    shift 2
    local log="$folder/$(basename "$binary").log" home
    home=$(mktemp -d)
    echo "== $binary ($folder)"
    if ! HOME="$home" XDG_CONFIG_HOME="$home/.config" "${launcher[@]}" "$folder/$binary" "$@" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "FAILED: $binary in $folder (full log: $log)"
        exit 1
    fi
    rm -rf "$home"
    if grep -E "JUCE Assertion failure|Leaked objects detected" "$log" | grep -v -E "$expected_reports"; then
        echo "FAILED: JUCE reported the above in $binary (full log: $log)"
        exit 1
    fi
    grep -E "^\[  PASSED  \]" "$log"
}

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan-suppressions.txt"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

configure build-checked "address,undefined"
CCACHE_DIR="$PWD/build-checked/.ccache" cmake --build build-checked -j2 \
    --target test_dsp_strip test_dsp_analog test_core test_controls test_editor test_hosted test_stress test_realtime
for suite in tests/test_dsp_strip tests/test_dsp_analog tests/test_core tests/test_controls tests/test_stress tests/test_realtime; do
    run_suite build-checked "$suite"
done
launcher=(xvfb-run -a -s "-screen 0 1600x1200x24")
run_suite build-checked tests/test_editor
# Damaged state blocks hold damaged XML names, which JUCE's parser checks with
# a debug assertion before it goes on (the release build just reads them).
expected_reports='juce_XmlElement\.cpp:(72|103)$'
run_suite build-checked tests/hosted/test_hosted_artefacts/Debug/test_hosted
expected_reports='^$'
launcher=()

configure build-tsan "thread"
CCACHE_DIR="$PWD/build-tsan/.ccache" cmake --build build-tsan -j2 --target test_stress
run_suite build-tsan tests/test_stress --gtest_filter='Stress.StateCallsFromAnotherThreadWhileAudioRuns'

echo "checked builds: all suites passed"
