#!/usr/bin/env bash
# Builds every target, installs the plug-ins and presets, and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
cmake --install build --prefix "$HOME/.local"

echo "Installed plug-ins:"
ls -d "$HOME/.vst3/Vessin Filter Set.vst3" "$HOME/.lv2/Vessin Filter Set.lv2"

# the main job: a demo render through the plug-in's processor
bash scripts/demo.sh build/tools/render/vessin-render
