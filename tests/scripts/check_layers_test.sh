#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layer check, run on small work trees: each case is one include in one
# file, and whether the check must accept it.
set -euo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# file | the folder and header it includes | accepted?
cases=(
    "cli/Run.cpp|report/FileResult.h|yes"
    "ui/Window.cpp|report/FileExtension.h|yes"
    "web/native/Exports.cpp|conversion/Conversion.h|yes"
    "cli/Run.cpp|cli/Messages.h|yes"
    "cli/Run.cpp|ui/Window.h|no"
    "web/native/Exports.cpp|cli/InfoCommand.h|no"
    "ui/Window.cpp|web/native/Exports.h|no"
    "report/FileResult.cpp|cli/Messages.h|no"
    "conversion/Conversion.cpp|report/FileResult.h|no"
    "text/Encoding.cpp|files/FileDescriptor.h|no"
    "tests/core/a_test.cpp|cli/Messages.h|yes"
)

failures=0
for entry in "${cases[@]}"; do
    IFS='|' read -r file included accepted <<<"$entry"
    tree=$scratch/tree
    rm -rf "$tree" && mkdir -p "$tree/$(dirname "$file")"
    printf '#include "%s"\n' "$included" >"$tree/$file"
    git -C "$tree" init -q && git -C "$tree" add -A
    if bash "$check" "$tree" 2>/dev/null; then got=yes; else got=no; fi
    if [ "$got" != "$accepted" ]; then
        echo "FAIL: $file including $included: accepted=$got, expected $accepted" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]
