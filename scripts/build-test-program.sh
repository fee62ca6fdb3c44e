#!/usr/bin/env bash
# The test build: the same program, except that the desktop tests may point its
# service addresses at the local fake services (LUMEN_ARK_BASE_URL). Never shipped.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMEN_BUILD_TESTS=OFF -DLUMEN_TEST_SERVICES=ON > /dev/null
cmake --build build-test -j "$(nproc)" --target lumenweave-studio
