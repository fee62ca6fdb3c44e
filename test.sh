#!/usr/bin/env bash
# Installs everything, builds, and runs every test: host unit tests, interface
# unit tests, interface tests in Chromium, and desktop tests of the real program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
scripts/build-test-program.sh

echo "== host unit tests"
(cd build && ctest --output-on-failure -j "$(nproc)")

echo "== local fake AI services"
node --test tests/fakes/

echo "== interface type check, lint and unit tests"
(cd ui && npx tsc --noEmit -p . && npx eslint . && npx vitest run)

echo "== interface tests in Chromium"
if compgen -G "ui/test/e2e/*.test.mjs" > /dev/null; then
  (cd ui && node --test --test-concurrency=1 test/e2e/)
fi

echo "== desktop tests"
node --test --test-concurrency=1 tests/desktop/
