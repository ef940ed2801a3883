#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the window's Japanese texts live in its one table,
# ui/WindowTexts.h: no other file of ui/ writes a string literal with a
# character beyond ASCII outside a comment. Files given as arguments are
# checked in place of ui/.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files --cached --others --exclude-standard 'ui/*.cpp' 'ui/*.h' |
        grep -v '^ui/WindowTexts\.')
fi

status=0
for file in "${files[@]}"; do
    # A literal before any "//" of its line, on a line that is no comment.
    if grep -nP '^(?!\s*(//|\*))[^/]*"[^"]*[^\x00-\x7F][^"]*"' "$file" >&2; then
        echo "$file writes a text of the window that belongs in ui/WindowTexts.h" >&2
        status=1
    fi
done
exit $status
