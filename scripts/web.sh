#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser page into web/dist and serves it on 127.0.0.1.
#   bash scripts/web.sh            build, then serve on port 8080 (PORT=... for another)
#   bash scripts/web.sh --build    build only
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web-deps.sh

# The CP932 tables come from glibc, which the browser build does not have:
# their generator runs on this machine.
mkdir -p build-web
nice c++ -std=c++20 -O1 -I. -o build-web/make_cp932_table text/generate/MakeCp932Table.cpp

# Debian's emscripten runs its JavaScript tools with Node.js modules from
# /usr/share/nodejs; emcmake would pass Node.js an option that newer
# releases refuse, so the toolchain file is named directly.
export NODE_PATH=/usr/share/nodejs
nice cmake -S . -B build-web/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
  -DTORVANE_WEB=ON -DTORVANE_TESTS=OFF -DTORVANE_BENCH=OFF -DTORVANE_UI=OFF \
  -DTORVANE_HOST_CP932_GENERATOR="$PWD/build-web/make_cp932_table" \
  -DTORVANE_ZLIB_SOURCE_DIR="$PWD/build-web/zlib-source" > /dev/null
nice cmake --build build-web/wasm --target torvane_web
node web/tools/build-dist.mjs build-web/wasm/web

if [ "${1:-}" != "--build" ]; then
  node web/tools/serve.mjs web/dist "${PORT:-8080}"
fi
