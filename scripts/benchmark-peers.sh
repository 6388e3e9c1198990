#!/usr/bin/env bash
# Renders the same 60 s of 48 kHz stereo white noise in 512-sample blocks through Quillon (VST3)
# and through other chorus plug-ins packaged by Debian, with quillon-host, and prints side by side
# the CPU seconds spent per second of audio and the real-time factor (audio seconds per wall-clock
# second). Not part of the test run; figures vary with the machine and its load.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-packages.sh scripts/debian-packages.txt scripts/benchmark-packages.txt

build=build/benchmark-peers
# The plug-in reads and creates its preset folder in HOME: keep the user's own presets out of it.
scratchHome=$(mktemp -d)
trap 'rm -rf "$scratchHome"' EXIT
export HOME="$scratchHome"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_HOST=ON > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target quillon-host Quillon_VST3

host="$build/tools/host/quillon-host"
quillon="$build/plugin/Quillon_artefacts/Release/VST3/Quillon.vst3"
seconds=60

bench() {
    "$host" benchmark "$@" --seconds "$seconds" --rate 48000 --block 512 2> /dev/null
}

printf '%-44s%12s%12s%10s   %s\n' "configuration" "cpu s/s" "x realtime" "peak" "instances; settings"
bench "$quillon" --label "Quillon VST3, default (4 voices, linear)"
bench "$quillon" --label "Quillon VST3, 4 voices, cubic" \
    --set "Chorus Voices=0.5" --set "Chorus Interpolation=1"
bench "$quillon" --label "Quillon VST3, heaviest" \
    --set "Chorus Voices=1" --set "Chorus Interpolation=1" --set "Chorus Tail=1" --set "Envelope Switch=1"
bench /usr/lib/lv2/calf.lv2 --plugin "Calf Multi Chorus" --label "Calf Multi Chorus LV2, 4 voices" \
    --set-text "Voices=4"
bench /usr/lib/ladspa/tap_chorusflanger.so --label "TAP Chorus/Flanger LADSPA, default"
# Its voice count runs from 1 to 8 (normalised 0 to 1); mono, so one instance per channel.
bench /usr/lib/ladspa/multivoice_chorus_1201.so --label "SWH Multivoice Chorus LADSPA, 4 voices" \
    --set "Number of voices=0.4286"
