#!/usr/bin/env bash
# Runs every test: configures and builds if needed, then CTest under a virtual display
# (the editor and look-and-feel tests open windows and draw).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build -j"$(nproc)"
if [ -n "${DISPLAY:-}" ]; then
    ctest --test-dir build --output-on-failure -j"$(nproc)"
else
    xvfb-run -a ctest --test-dir build --output-on-failure -j"$(nproc)"
fi
