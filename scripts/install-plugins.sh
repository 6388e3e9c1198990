#!/usr/bin/env bash
# Copies the built plug-ins of the given build folder into this user's plug-in folders. Every
# product must be there: a missing one stops the script before anything is copied.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "Usage: $0 <build folder>" >&2
    exit 2
fi

build=$1
artefacts="$build/plugin/Quillon_artefacts/Release"

sources=("$artefacts/VST3/Quillon.vst3" "$artefacts/LV2/Quillon.lv2" "$build/vst/Quillon.so")
destinations=("$HOME/.vst3" "$HOME/.lv2" "$HOME/.vst")

missing=0
for source in "${sources[@]}"; do
    if [[ ! -e "$source" ]]; then
        echo "Error: $source is missing; build $build in Release first." >&2
        missing=1
    fi
done
if [[ $missing -ne 0 ]]; then
    exit 1
fi

for i in "${!sources[@]}"; do
    source=${sources[$i]}
    destinationFolder=${destinations[$i]}
    mkdir -p "$destinationFolder"
    rm -rf "${destinationFolder:?}/$(basename "$source")"
    cp -R "$source" "$destinationFolder/"
    echo "Installed $(basename "$source") into $destinationFolder"
done
