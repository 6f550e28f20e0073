#!/usr/bin/env bash
# Soak run of the audio path before a release: vessin-soak in a Release build (build/) and under
# ThreadSanitizer (build-tsan/, clang, -O1), each printing its per-block CPU time summary.
#   tools/soak/run-soak.sh [--release-seconds N] [--tsan-seconds N] [--only release|tsan] [-- extra vessin-soak options]
# Defaults: an hour of audio in Release, ten minutes of audio under TSan (about 10x slower than
# Release). Exits non-zero when a run fails. Logs: build*/soak.log.
set -uo pipefail
cd "$(dirname "$0")/../.."
export CCACHE_BASEDIR="$PWD"

release_seconds=3600
tsan_seconds=600
only=""
extra=()
while [ $# -gt 0 ]; do
    case "$1" in
        --release-seconds) release_seconds="$2"; shift 2 ;;
        --tsan-seconds) tsan_seconds="$2"; shift 2 ;;
        --only) only="$2"; shift 2 ;;
        --) shift; extra=("$@"); break ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
jobs="${JOBS:-$(nproc)}"
failed=0

if [ "$only" != "tsan" ]; then
    echo "=== Release build"
    [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j"$jobs" --target vessin-soak >build/soak-build.log 2>&1 || { tail -n 40 build/soak-build.log; exit 1; }
    echo "=== soak in the Release build: $release_seconds s of audio"
    build/tools/soak/vessin-soak --seconds "$release_seconds" "${extra[@]}" | tee build/soak.log || failed=1
fi

if [ "$only" != "release" ]; then
    echo "=== ThreadSanitizer build"
    flags="-fsanitize=thread -fno-omit-frame-pointer"
    if [ ! -f build-tsan/CMakeCache.txt ]; then
        mkdir -p build-tsan
        cmake -S . -B build-tsan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
            -DCMAKE_C_FLAGS="$flags -w" -DCMAKE_CXX_FLAGS="$flags -w" \
            -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" \
            -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF -DVESSIN_BUILD_BENCH=OFF >build-tsan/configure.log 2>&1 \
            || { cat build-tsan/configure.log; exit 1; }
    fi
    cmake --build build-tsan -j"$jobs" --target vessin-soak >build-tsan/soak-build.log 2>&1 || { tail -n 40 build-tsan/soak-build.log; exit 1; }
    echo "=== soak under ThreadSanitizer: $tsan_seconds s of audio"
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
        build-tsan/tools/soak/vessin-soak --seconds "$tsan_seconds" "${extra[@]}" 2>&1 | tee build-tsan/soak.log || failed=1
fi

exit $failed
