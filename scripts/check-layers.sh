#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every include of the product's sources runs to the same folder or
# to one below it, in the order that the data flows (see ARCHITECTURE.md).
# Tests, benchmarks, fuzzers and samples may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(text files document settings adjust formats images render messages conversion "cli ui web")

rank() {
    local folder=${1%%/*} i
    for i in "${!layers[@]}"; do
        for name in ${layers[$i]}; do
            [ "$name" = "$folder" ] && { echo "$i"; return; }
        done
    done
    echo -1
}

status=0
while IFS= read -r file; do
    own=$(rank "$file")
    [ "$own" -lt 0 ] && continue
    while IFS= read -r included; do
        other=$(rank "$included")
        if [ "$other" -gt "$own" ]; then
            echo "$file includes $included from a higher layer" >&2
            status=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files '*.cpp' '*.h')
exit $status
