#!/usr/bin/env bash
# The package test: builds the Debian package and the tarball from the Release build in build/,
# installs the package system-wide with dpkg, checks what it installed (the real-host check
# loads the VST3 and LV2 from the system folders; the render tool, its manual page, the factory
# presets reaching a user) and removes the package again, checking nothing is left behind.
# It changes the machine's /usr: run it as root (or with sudo) on a CI or throw-away machine.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
build=build
package=vessin-filter-set
work=$(mktemp -d)

fail() { echo "package test: $*" >&2; exit 1; }

# Reuse the Release build: configured for a system install, nothing is compiled again.
# The build folder goes back to its own layout afterwards.
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
layout=$(sed -n 's/^VESSIN_SYSTEM_INSTALL:BOOL=//p' "$build/CMakeCache.txt")
installed=0
cleanup() {
    # a failed check leaves the machine as it found it too
    if [ "$installed" = 1 ]; then $sudo_cmd dpkg -r "$package" >/dev/null || true; fi
    cmake -S . -B "$build" -DVESSIN_SYSTEM_INSTALL="${layout:-OFF}" >/dev/null || true
    rm -rf "$work" "$build/_CPack_Packages"
}
trap cleanup EXIT
cmake -S . -B "$build" -DVESSIN_SYSTEM_INSTALL=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="${package}_${version}_$(dpkg --print-architecture).deb"
tarball="${package}-${version}-linux-$(uname -m).tar.gz"
rm -f "$build/$deb" "$build/$tarball"
(cd "$build" && cpack -G DEB >/dev/null && cpack -G TGZ >/dev/null)
[ -f "$build/$deb" ] || fail "cpack did not write $deb"
[ -f "$build/$tarball" ] || fail "cpack did not write $tarball"
echo "built $build/$deb and $build/$tarball"

dpkg-deb -f "$build/$deb" Package Version Architecture Maintainer Section Depends
# (grep reads whole outputs from files or variables: an early exit of grep -q would fail a pipe)
[[ "$(dpkg-deb -f "$build/$deb" Depends)" == *libc6* ]] || fail "no run-time library dependencies declared"
tar -tzf "$build/$tarball" > "$work/tarball"
grep -q "^${package}-${version}-[^/]*/lib/vst3/Vessin Filter Set.vst3/" "$work/tarball" || fail "the tarball holds no VST3 bundle"

# a leftover of an interrupted run goes first
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    $sudo_cmd dpkg -r "$package" >/dev/null
fi

# manual pages and the copyright file are installed even where dpkg is told to leave such files out
$sudo_cmd dpkg -i --path-include='/usr/share/man/man1/vessin-*' --path-include='/usr/share/doc/vessin-filter-set/*' "$build/$deb"
installed=1
dpkg -L "$package" > "$work/files"

data="/usr/share/Orvalle/Vessin Filter Set"
for f in "/usr/lib/vst3/Vessin Filter Set.vst3/Contents/$(uname -m)-linux/Vessin Filter Set.so" \
         "/usr/lib/lv2/Vessin Filter Set.lv2/manifest.ttl" \
         /usr/bin/vessin-filter-set /usr/bin/vessin-render \
         /usr/share/man/man1/vessin-render.1.gz /usr/share/man/man1/vessin-filter-set.1.gz \
         /usr/share/applications/vessin-filter-set.desktop \
         /usr/share/icons/hicolor/256x256/apps/vessin-filter-set.png \
         /usr/share/doc/vessin-filter-set/copyright \
         "$data/Presets/Default.FilterSetPreset" \
         "$data/User Guide/Vessin Filter Set User Manual.pdf"; do
    [ -f "$f" ] || fail "not installed: $f"
done

# the real-host check on the system-installed bundles, against the installed render tool
hostcheck=$(find "$build/tests/host" -type f -name VessinHostCheck -perm -u+x | head -n 1)
[ -n "$hostcheck" ] || fail "VessinHostCheck is not built"
xvfb-run -a "$hostcheck" --vst3 "/usr/lib/vst3/Vessin Filter Set.vst3" --lv2 "/usr/lib/lv2/Vessin Filter Set.lv2" \
    --render /usr/bin/vessin-render

[[ "$(/usr/bin/vessin-render --help)" == *Usage:* ]] || fail "vessin-render --help"
[[ "$(man -P cat vessin-render 2>/dev/null)" == *"render audio files through"* ]] || fail "man vessin-render"
echo "vessin-render --help and man vessin-render work"

# a user's first start copies the factory presets into the user's presets folder, once
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
unset XDG_DATA_DIRS
mkdir -p "$HOME"
/usr/bin/vessin-render --list-params >/dev/null
seeded="$XDG_DATA_HOME/Orvalle/Vessin Filter Set"
diff <(ls "$data/Presets") <(ls "$seeded/Presets") || fail "the factory presets did not reach the user"
[ "$(cat "$seeded/.factory-presets-seeded")" = "$version" ] || fail "no marker of the seeded version"
echo "factory presets reached a new user: $(ls "$seeded/Presets" | wc -l) files"

$sudo_cmd dpkg -r "$package"
installed=0
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed\|config-files"; then
    fail "$package is still installed"
fi
# nothing of the package is left: every file is gone, and a folder stays only when something else uses it
while IFS= read -r path; do
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        # an empty folder stays only when another package owns it (dpkg -S asks about the others now)
        if [ -z "$(ls -A "$path")" ] && ! dpkg -S "$path" >/dev/null 2>&1; then fail "left behind: empty folder $path"; fi
    elif [ -e "$path" ] || [ -L "$path" ]; then
        fail "left behind: $path"
    fi
done < "$work/files"
for leftover in /usr/lib/vst3/Vessin* /usr/lib/lv2/Vessin* /usr/share/Orvalle /usr/bin/vessin-* \
                /usr/share/man/man1/vessin-* /usr/share/applications/vessin-* /usr/share/doc/vessin-*; do
    if [ -e "$leftover" ]; then fail "left behind: $leftover"; fi
done
echo "package test passed: installed, checked and removed $deb"
