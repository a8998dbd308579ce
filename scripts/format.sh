#!/usr/bin/env bash
# The tree's C++ formatted by .clang-format (clang-format 14).
#   scripts/format.sh           formats every source file in place
#   scripts/format.sh --check   lists the files that differ and fails when any does (CI)
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run -Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
