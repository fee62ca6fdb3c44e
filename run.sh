#!/usr/bin/env bash
# Installs everything, builds, and starts Lumenweave Studio.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
exec build/lumenweave-studio
