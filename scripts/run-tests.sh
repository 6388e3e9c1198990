#!/usr/bin/env bash
# Installs what the build and the tests need, builds the test configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-packages.sh scripts/debian-packages.txt scripts/test-packages.txt

build=build/tests
# Nothing in the build or the tests may touch the real home folder.
scratchHome=$(mktemp -d)
trap 'rm -rf "$scratchHome"' EXIT
export HOME="$scratchHome"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_TESTS=ON
cmake --build "$build" --parallel "$(nproc)"

xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$(nproc)"
