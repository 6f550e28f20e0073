#!/usr/bin/env bash
# Renders a short generated test signal through Vessin Filter Set without a DAW and prints
# the summary of each render. Usage: scripts/demo.sh [path/to/vessin-render]
# Without an argument the tool is built in build/ if needed. The files land in out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."

render="${1:-}"
if [ -z "$render" ]; then
    if [ ! -f build/CMakeCache.txt ]; then
        cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
    fi
    cmake --build build -j"$(nproc)" --target vessin-render
    render="build/tools/render/vessin-render"
fi

out="out/demo"
mkdir -p "$out"

"$render" --generate-demo "$out/input.wav"

echo "== a gentle telephone band: high-pass 400 Hz, low-pass 3 kHz, 24 dB slopes"
"$render" "$out/input.wav" "$out/telephone.wav" \
    --set lcut=400 --set hcut=3k --set lcslope=24dB --set hcslope=24dB

echo "== resonant low-pass at 800 Hz with drive, oversampled"
"$render" "$out/input.wav" "$out/driven-lowpass.flac" \
    --set hcut=800 --set hcutres=4 --set drive=60 --set x2=ON

echo "== band 1 as a bell at 1.2 kHz, half dry"
"$render" "$out/input.wav" "$out/bell.ogg" \
    --set rio1=ON --set np1=1.2k --set np1st=Peak-3 --set mix=50

echo "rendered files are in $out/"
