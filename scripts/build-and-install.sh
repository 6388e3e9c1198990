#!/usr/bin/env bash
# Installs what the build needs, builds Quillon in Release and installs the plug-ins and the factory
# presets for this user.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-packages.sh scripts/debian-packages.txt

build=build/release
# JUCE's LV2 step loads the plug-in while building; keep it away from the user's home.
scratchHome=$(mktemp -d)
trap 'rm -rf "$scratchHome"' EXIT

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
HOME="$scratchHome" cmake --build "$build" --parallel "$(nproc)"

./scripts/install-plugins.sh "$build"
# The factory presets go into the preset folder the plug-in reads; presets the user already has,
# under the same names, are kept as they are.
"$build/tools/presetinstall/quillon-install-presets" presets/factory
