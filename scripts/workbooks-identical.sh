#!/usr/bin/env bash
# Proves that a change leaves the workbooks' cells as they were: builds the
# workbook benchmark of a base revision and of the work tree, writes the three
# annual lists and a month's court spreadsheet with both on fresh copies of
# one product, and compares every cell (reference, type, number format, bold,
# value) and the column widths with scripts/xlsx-cells-compare.py (python3).
# The zip around the cells (its members, their compression) may differ.
#
#   bash scripts/workbooks-identical.sh [BASE_REVISION] [--db FILE --entity E --month M]
#   (default base: the last revision written with libxlsxwriter; default
#    product: a fresh demo product, entity 1, month 3)
#
# Work folder: build-identical-wb/. Exit status 0 when every cell is the same.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
base=8c9096e
db="" entity=1 month=3
while [ $# -gt 0 ]; do
  case "$1" in
    --db) db=$2; shift 2 ;;
    --entity) entity=$2; shift 2 ;;
    --month) month=$2; shift 2 ;;
    *) base=$1; shift ;;
  esac
done
work="$root/build-identical-wb"
mkdir -p "$work"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target bench_workbooks divuv-demo-db >/dev/null

if [ -d "$work/base-src" ]; then
  git -C "$work/base-src" checkout -q --detach "$base"
else
  git worktree add -q --detach "$work/base-src" "$base"
fi
cmake -S "$work/base-src" -B "$work/base-build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$work/base-build" -j"$(nproc)" --target bench_workbooks >/dev/null

rm -rf "$work/product" "$work/out"
if [ -z "$db" ]; then
  build/db/divuv-demo-db --dir "$work/product" --profile demo >/dev/null
else
  mkdir -p "$work/product"
  cp -a "$(dirname "$(dirname "$db")")/." "$work/product/"
fi
rel=${db:+$(basename "$(dirname "$db")")/$(basename "$db")}
rel=${rel:-ARQ2012/DRUX2012.FDB}

run_side() { # side bench
  local side=$1 bench=$2 prod="$work/run-$1"
  rm -rf "$prod"
  cp -a "$work/product" "$prod"
  "$bench" --db "$prod/$rel" --product "$prod" --entity "$entity" --month "$month" --folder "$work/out/$side" --once \
    >"$work/out-$side.log" 2>&1 || { echo "run failed: $side (see $work/out-$side.log)"; exit 1; }
  rm -rf "$prod"
}
run_side base "$work/base-build/bench/bench_workbooks"
run_side head "$root/build/bench/bench_workbooks"

status=0
for f in "$work"/out/base/*.xlsx; do
  python3 scripts/xlsx-cells-compare.py "$f" "$work/out/head/$(basename "$f")" || status=1
done
[ $status -eq 0 ] && echo "identical: every cell of $(ls "$work"/out/base/*.xlsx | wc -l) workbooks"
exit $status
