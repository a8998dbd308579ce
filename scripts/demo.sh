#!/usr/bin/env bash
# Installs, builds, creates the demo databases (embedded engine) and starts the
# program on them the way the product's main module does: launch token, user name.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target divuv divuv-demo-db
DEMO="${DIVUV_DEMO_DIR:-$PWD/demo}"
if [ ! -f "$DEMO/drux.ini" ]; then
  build/db/divuv-demo-db --dir "$DEMO" --profile demo
fi
export DIVUV_PROGRAM_DIR="$DEMO"
exec build/src/app/divuv zv "${USER:-DEMO}"
