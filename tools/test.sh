#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# No list key in the tested build (tools/run.sh sets the demo's): the tests set their own.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZVO_LIST_PUBLIC_KEY= >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j2 --timeout 300
