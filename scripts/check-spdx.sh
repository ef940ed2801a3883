#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every source file names its license in its first lines.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r file; do
    if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
        echo "$file has no SPDX-License-Identifier line" >&2
        status=1
    fi
done < <(git ls-files '*.cpp' '*.h' '*.sh' '*.cmake' '*CMakeLists.txt' '*.js' '*.mjs' '*.ts' \
    '*.css' '*.html' '*.1' '.ci/run' 'doc/completion/*')
exit $status
