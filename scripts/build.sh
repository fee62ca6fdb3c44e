#!/usr/bin/env bash
# Builds the interface and the host (the interface is compiled into the executable).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc)"

# The test build: the same program, except that the desktop tests may point its ARK
# base at the local fake services (LUMEN_ARK_BASE_URL). Never shipped.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMEN_BUILD_TESTS=OFF -DLUMEN_TEST_SERVICES=ON > /dev/null
cmake --build build-test -j "$(nproc)" --target lumenweave-studio
