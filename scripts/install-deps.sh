#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail

packages=(cmake g++ make pkg-config ccache juce-modules-source
          libfreetype-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
          libasound2-dev libpng-dev libjpeg-dev zlib1g-dev libflac-dev libvorbis-dev libogg-dev
          ladspa-sdk fonts-dejavu-core xvfb xauth libgtest-dev libbenchmark-dev libcairo2-dev groff
          clang libclang-rt-14-dev dpkg-dev file man-db)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get update -qq
    $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
