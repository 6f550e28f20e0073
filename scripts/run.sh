#!/usr/bin/env bash
# Builds every target, installs the plug-ins and presets, and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# installed for this user (a build folder configured for a system install goes back to that)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVESSIN_SYSTEM_INSTALL=OFF
cmake --build build -j"$(nproc)"
cmake --install build --prefix "$HOME/.local"

echo "Installed plug-ins:"
ls -d "$HOME/.vst3/Vessin Filter Set.vst3" "$HOME/.lv2/Vessin Filter Set.lv2"

# the main job: a demo render through the plug-in's processor
bash scripts/demo.sh build/tools/render/vessin-render
