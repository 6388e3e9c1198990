#!/usr/bin/env bash
# Copies the built plug-ins of the given build folder into this user's plug-in folders.
set -euo pipefail

build=$1
artefacts="$build/plugin/Quillon_artefacts/Release"

install_bundle() {
    local source=$1 destinationFolder=$2
    if [[ ! -e "$source" ]]; then
        return 0
    fi
    mkdir -p "$destinationFolder"
    rm -rf "$destinationFolder/$(basename "$source")"
    cp -R "$source" "$destinationFolder/"
    echo "Installed $(basename "$source") into $destinationFolder"
}

install_bundle "$artefacts/VST3/Quillon.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Quillon.lv2" "$HOME/.lv2"
install_bundle "$build/vst/Quillon.so" "$HOME/.vst"
