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

# A Firebird server of the tests' own, on a free loopback port, for the tests
# of the server road (they are skipped without it); stopped however the run ends.
server_root="$PWD/$dir/firebird-server"
port=3057
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
password="t$(od -An -N4 -tx4 /dev/urandom | tr -d ' ')"
bash scripts/firebird-server.sh start "$server_root" "$port" "$password"
trap 'bash scripts/firebird-server.sh stop "$server_root"' EXIT
export DIVUV_TEST_SERVER="127.0.0.1/$port"

ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
