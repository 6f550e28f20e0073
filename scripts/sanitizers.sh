#!/usr/bin/env bash
# Sanitizer and fuzzing runs, self-contained (needs clang and libclang-rt-14-dev):
#  1. build-asan/ (clang, -O1, AddressSanitizer + UndefinedBehaviorSanitizer): the unit tests
#     (GUI tests under a virtual display), then every libFuzzer target for FUZZ_SECONDS seconds
#     each (the readers of state, preset and window-size files, and the audio path driven like a
#     host); an input that makes a target fail is copied to tests/fuzz/regressions/<target>/, where
#     the normal test run replays it from then on.
#  2. build-tsan/ (clang, -O1, ThreadSanitizer): the unit tests whose name contains "Threading".
# Exits non-zero when any step fails. Environment: FUZZ_SECONDS (default 50), JOBS (default nproc).
set -uo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

fuzz_seconds="${FUZZ_SECONDS:-50}"
jobs="${JOBS:-$(nproc)}"
export CCACHE_BASEDIR="$root"
started=$(date +%s)
failures=()
reasons=()

step() { echo; echo "=== $* ($(( $(date +%s) - started )) s)"; }

# lean builds: -O1, no LTO, no warnings (the normal build shows them), tests but no benchmarks
configure() {
    local dir="$1" flags="$2"; shift 2
    mkdir -p "$dir"
    cmake -S . -B "$dir" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DCMAKE_C_FLAGS="$flags -w" -DCMAKE_CXX_FLAGS="$flags -w" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF \
        -DVESSIN_BUILD_BENCH=OFF "$@" >"$dir/configure.log" 2>&1 \
        || { cat "$dir/configure.log"; return 1; }
}

# the targets that exist in a configured build directory
existing_targets() {
    local dir="$1"; shift
    local available
    available=$(cmake --build "$dir" --target help 2>/dev/null | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
    for t in "$@"; do
        grep -qx "$t" <<<"$available" && echo "$t"
    done
}

run_with_display() {
    if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a "$@"; fi
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/fuzz/ubsan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

#-------------------------------------------------------------------------------------------------
step "AddressSanitizer + UndefinedBehaviorSanitizer build"
asan_flags="-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer -fsanitize=fuzzer-no-link"
fuzzers=(FuzzStateRestore FuzzPresetFiles FuzzSystemConfig FuzzAudioPath)
if configure build-asan "$asan_flags" -DVESSIN_FUZZERS=ON; then
    mapfile -t asan_targets < <(existing_targets build-asan VessinCoreTests VessinTests VessinGuiTests "${fuzzers[@]}")
    if cmake --build build-asan -j"$jobs" --target "${asan_targets[@]}" >build-asan/build.log 2>&1; then
        step "unit tests under ASan + UBSan"
        for t in VessinCoreTests VessinTests VessinGuiTests; do
            [ -x "build-asan/tests/$t" ] || continue
            run_with_display "build-asan/tests/$t" --gtest_brief=1 || failures+=("$t under ASan+UBSan")
        done

        for t in "${fuzzers[@]}"; do
            bin="build-asan/tests/fuzz/$t"
            if [ ! -x "$bin" ]; then
                echo "note: fuzz target $t is not part of this tree yet; skipped"
                continue
            fi
            step "fuzzing $t for $fuzz_seconds s"
            work="build-asan/fuzz/$t"
            # the readers take XML and JSON text (dictionary, long inputs); the audio path a short
            # script of host actions
            case "$t" in
                FuzzAudioPath) target_options=(-max_len=512) ;;
                *) target_options=(-dict=tests/fuzz/fuzz.dict -max_len=8192) ;;
            esac
            rm -rf "$work/artifacts"
            mkdir -p "$work/corpus" "$work/artifacts" "tests/fuzz/regressions/$t"
            if ! "$bin" "$work/corpus" "tests/fuzz/corpus/$t" "tests/fuzz/regressions/$t" \
                   "${target_options[@]}" -max_total_time="$fuzz_seconds" -timeout=20 \
                   -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
                   >"$work/log.txt" 2>&1; then
                tail -n 60 "$work/log.txt"
                # the reason again at the end of the run, where a truncated CI log still shows it
                reasons+=("$t: $(grep -m 3 -E 'ERROR|SUMMARY|check failed|deadly signal|Timeout|out-of-memory|leak' "$work/log.txt" | tr '\n' ' ')")
                for a in "$work"/artifacts/*; do
                    [ -f "$a" ] || continue
                    cp "$a" "tests/fuzz/regressions/$t/"
                    echo "kept $(basename "$a") in tests/fuzz/regressions/$t/ (commit it: CTest replays it)"
                done
                failures+=("fuzzing $t")
            else
                grep -E "stat::number_of_executed_units|stat::new_units_added|Done [0-9]+ runs" "$work/log.txt" || tail -n 3 "$work/log.txt"
            fi
        done
    else
        tail -n 80 build-asan/build.log
        failures+=("ASan build")
    fi
else
    failures+=("ASan configure")
fi

#-------------------------------------------------------------------------------------------------
step "ThreadSanitizer build"
if configure build-tsan "-fsanitize=thread -fno-omit-frame-pointer"; then
    if cmake --build build-tsan -j"$jobs" --target VessinTests >build-tsan/build.log 2>&1; then
        step "threading tests under TSan"
        # a test binary that cannot even list its tests has failed, not run out of tests
        if ! threading_tests=$(build-tsan/tests/VessinTests --gtest_list_tests --gtest_filter='*Threading*'); then
            failures+=("the TSan test binary does not start")
        elif grep -q '^  ' <<<"$threading_tests"; then
            build-tsan/tests/VessinTests --gtest_filter='*Threading*' || failures+=("Threading tests under TSan")
        else
            echo "note: no test named *Threading* yet; nothing to run under TSan"
        fi
    else
        tail -n 80 build-tsan/build.log
        failures+=("TSan build")
    fi
else
    failures+=("TSan configure")
fi

#-------------------------------------------------------------------------------------------------
echo
echo "sanitizer runs finished in $(( $(date +%s) - started )) s"
if [ ${#failures[@]} -gt 0 ]; then
    printf 'FAILED: %s\n' "${failures[@]}"
    [ ${#reasons[@]} -gt 0 ] && printf 'why: %s\n' "${reasons[@]}"
    exit 1
fi
echo "all sanitizer runs passed"
