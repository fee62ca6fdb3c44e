#!/usr/bin/env bash
# Prints the overhead of api_proxy over a direct request to a loopback server.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build --target api_proxy_bench -j "$(nproc)" > /dev/null
build/bench/api_proxy_bench
