#!/usr/bin/env bash
# Installs, builds and runs the whole test suite (Qt Test under CTest, offscreen).
#   scripts/test.sh          the normal build (folder build/)
#   scripts/test.sh --asan   the same suite under AddressSanitizer (folder build-asan/)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--asan" ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DDIVUV_ASAN=ON)
  # The Firebird client keeps a few allocations of its own until exit.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}"
cmake --build "$dir" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
