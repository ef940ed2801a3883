#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60)
# on seeds made by the test-drawing builder, the bundled samples and, when
# present, ../shared/samples. Findings are written to fuzz-out/<target>/.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

bash scripts/install-deps.sh
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq clang libclang-rt-14-dev
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORVANE_FUZZ=ON -DTORVANE_UI=OFF -DTORVANE_BENCH=OFF
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_jww fuzz_jws fuzz_probes fuzz_gzip fuzz_image_text fuzz_image_load)
cmake --build build-fuzz --target make_fuzz_seeds "${targets[@]}"

seeds=build-fuzz/seeds
rm -rf "$seeds"
./build-fuzz/fuzz/make_fuzz_seeds "$seeds"
for f in samples/*.jww ../shared/samples/*/*.jww; do
  [ -f "$f" ] || continue
  mkdir -p "$seeds/fuzz_jww" "$seeds/fuzz_probes"
  cp "$f" "$seeds/fuzz_jww/"; cp "$f" "$seeds/fuzz_probes/"
done

for t in "${targets[@]}"; do
  corpus=fuzz-out/$t/corpus
  mkdir -p "$corpus" "fuzz-out/$t/crashes"
  echo "== $t for ${seconds}s"
  ./build-fuzz/fuzz/$t "$corpus" "$seeds/$t" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -artifact_prefix="fuzz-out/$t/crashes/" -print_final_stats=1 > "fuzz-out/$t/log.txt" 2>&1 || true
  grep -E "^#[0-9]+[[:space:]]+(DONE|INITED)" "fuzz-out/$t/log.txt" | tail -n 1 || true
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)" "fuzz-out/$t/log.txt" || true
  echo "findings: $(ls "fuzz-out/$t/crashes" | wc -l)"
done
