#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is needed, builds, converts the bundled sample drawings to
# version 4.20 into out/ and shows what the converted drawings hold.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target torvane-cli
mkdir -p out
# A settings file of its own, so the demo neither reads nor changes the user's.
./build/cli/torvane-cli convert samples -o out --target 4.20 --settings out/torvane.ini
./build/cli/torvane-cli info out/*.jww
ls -l out
