#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every include of the product's sources runs to the same folder or
# to one below it, in the order that the data flows (see ARCHITECTURE.md). The
# front ends (cli, ui, web) each stand on everything below them and never on
# one another. Tests, benchmarks, fuzzers and samples may include anything.
#
# Checks the repository that holds this script, or the git work tree given as
# the first argument.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

layers=(text messages files document settings adjust formats images render conversion report)
front_ends=(cli ui web)

# The rank of a file's folder: its place in `layers`, the same rank above them
# all for every front end, -1 for a folder outside the product.
rank() {
    local folder=${1%%/*} i
    for i in "${!layers[@]}"; do
        [ "${layers[$i]}" = "$folder" ] && { echo "$i"; return; }
    done
    for name in "${front_ends[@]}"; do
        [ "$name" = "$folder" ] && { echo "${#layers[@]}"; return; }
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
        elif [ "$other" -eq "${#layers[@]}" ] && [ "${included%%/*}" != "${file%%/*}" ]; then
            echo "$file includes $included from another front end" >&2
            status=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files '*.cpp' '*.h')
exit $status
