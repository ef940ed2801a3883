#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser page and runs its tests: the module in Node.js, the
# packed npm package, and the page in headless Chromium and Firefox ESR, all
# compared with the native torvane-cli (built here when scripts/run-tests.sh
# has not built it already).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build
if [ ! -x build/cli/torvane-cli ]; then
  bash scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  nice cmake --build build --target torvane-cli
fi
cd web
node --test test/module.test.mjs test/package.test.mjs test/browser.test.mjs test/firefox.test.mjs
