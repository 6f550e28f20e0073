#!/usr/bin/env bash
# Renders a short generated test signal through Vessin Filter Set without a DAW and prints
# the summary of each render. Usage: scripts/demo.sh [path/to/vessin-render]
# Without an argument the tool is built in build/ if needed. The files land in out/demo/.
# Three renders use factory presets by name, from the installed presets folder, or from the
# folder named by VESSIN_PRESETS_FOLDER (the build's presets, for the test run).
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

presets=()
if [ -n "${VESSIN_PRESETS_FOLDER:-}" ]; then
    presets=(--presets-folder "$VESSIN_PRESETS_FOLDER")
fi

echo "== factory preset 'Vocal – Telephone'"
"$render" "$out/input.wav" "$out/preset-telephone.wav" "${presets[@]}" --preset "Vocal – Telephone"

echo "== factory preset 'Bass – Envelope Funk': the low-pass opens with every note"
"$render" "$out/input.wav" "$out/preset-envelope-funk.wav" "${presets[@]}" --preset "Bass – Envelope Funk"

echo "== factory preset 'Mix Bus – Analogue Warmth'"
"$render" "$out/input.wav" "$out/preset-analogue-warmth.wav" "${presets[@]}" --preset "Mix Bus – Analogue Warmth"

echo "rendered files are in $out/"
