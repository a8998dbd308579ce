#!/usr/bin/env bash
# Proves that a change leaves the court files of the demo product as they were:
# builds the monthly run of a base revision and of the work tree, runs both on
# fresh copies of one demo product (months 1, 3 and 12; entities 1 to 3) and
# compares every file the base writes byte for byte (files that only the work
# tree writes are counted). An error list "LOG_ERROS.XML" that is not
# byte-identical passes only when it keeps every row of the base's, the added
# rows (of the files the base does not write) being listed.
#
#   bash scripts/courtfiles-identical.sh [BASE_REVISION]   (default: the tree before the engine was reshaped)
#
# Work folder: build-identical/ (the base's worktree, both builds' outputs).
# Exit status 0 when every court file is identical and no error row is lost.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
base="${1:-e000bdd}"
work="$root/build-identical"
mkdir -p "$work"

# The work tree's build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target bench_monthly_run divuv-demo-db >/dev/null

# The base's build, in a worktree of its own.
if [ -d "$work/base-src" ]; then
  git -C "$work/base-src" checkout -q --detach "$base"
else
  git worktree add -q --detach "$work/base-src" "$base"
fi
cmake -S "$work/base-src" -B "$work/base-build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$work/base-build" -j"$(nproc)" --target bench_monthly_run >/dev/null

# One demo product, made once by the work tree's generator.
rm -rf "$work/product" "$work/out"
build/db/divuv-demo-db --dir "$work/product" --profile demo >/dev/null

run_side() { # side bench month entity
  local side=$1 bench=$2 m=$3 e=$4
  local prod="$work/run/$side-$m-$e" out="$work/out/$side/m$m-e$e"
  rm -rf "$prod"
  mkdir -p "$work/run" "$out"
  cp -a "$work/product" "$prod"
  "$bench" --db "$prod/ARQ2012/DRUX2012.FDB" --product "$prod" --month "$m" --entity "$e" --folder "$out" --once \
    >"$work/out/$side-m$m-e$e.log" 2>&1 || { echo "run failed: $side month $m entity $e (see $work/out/$side-m$m-e$e.log)"; exit 1; }
  [ -f "$prod/LOG_ERROS.XML" ] && cp "$prod/LOG_ERROS.XML" "$out/LOG_ERROS.XML"
  rm -rf "$prod"
}

for m in 1 3 12; do
  for e in 1 2 3; do
    run_side base "$work/base-build/bench/bench_monthly_run" "$m" "$e"
    run_side head "$root/build/bench/bench_monthly_run" "$m" "$e"
  done
done

# Every file the base writes must be there, byte for byte; files only the
# work tree writes (court files added since the base) are listed, not compared.
files=$(find "$work/out/base" -type f | wc -l)
bytes=$(find "$work/out/base" -type f -printf '%s\n' | awk '{s+=$1} END {print s+0}')
different=0
kept_lists=0
: >"$work/out/diff.txt"
: >"$work/out/added-error-rows.txt"

# The error rows of a list, without their sequence number and row state
# (both shift when rows of files added since the base come first), sorted.
error_rows() {
  LC_ALL=C grep -o '<ROW [^>]*/>' "$1" | LC_ALL=C sed -e 's/ SEQ="[^"]*"//' -e 's/ RowState="[^"]*"//' | LC_ALL=C sort
}
# An error list that differs is accepted when every row of the base's is in
# the work tree's; the rows only the work tree writes are listed.
error_rows_kept() {
  local missing
  missing=$(LC_ALL=C comm -23 <(error_rows "$1") <(error_rows "$2") | wc -l)
  [ "$missing" -eq 0 ] || return 1
  LC_ALL=C comm -13 <(error_rows "$1") <(error_rows "$2") | LC_ALL=C sed -e "s|^|${rel}: |" >>"$work/out/added-error-rows.txt"
}
while IFS= read -r f; do
  rel=${f#"$work/out/base/"}
  if ! cmp -s "$f" "$work/out/head/$rel"; then
    if [ "$(basename "$rel")" = LOG_ERROS.XML ] && [ -f "$work/out/head/$rel" ] && error_rows_kept "$f" "$work/out/head/$rel"; then
      kept_lists=$((kept_lists + 1))
      continue
    fi
    echo "differs or missing: $rel" >>"$work/out/diff.txt"
    different=$((different + 1))
  fi
done < <(find "$work/out/base" -type f | sort)
added=$(cd "$work/out/head" && find . -type f | sort | while IFS= read -r f; do [ -e "$work/out/base/$f" ] || echo "$f"; done | wc -l)
if [ "$different" -eq 0 ]; then
  echo "identical: $files files, $bytes bytes (base $(git rev-parse --short "$base"), months 1 3 12, entities 1 2 3); $added files only in the work tree"
  if [ "$kept_lists" -gt 0 ]; then
    echo "  of them $kept_lists error lists (LOG_ERROS.XML) keep every row of the base's and add $(wc -l <"$work/out/added-error-rows.txt") rows of files written only by the work tree; their kinds:"
    LC_ALL=C grep -o 'TIPO="[^"]*"' "$work/out/added-error-rows.txt" | LC_ALL=C sort | LC_ALL=C uniq -c | iconv -f CP1252 -t UTF-8 | sed 's/^/    /'
  fi
else
  echo "DIFFERENT from base $(git rev-parse --short "$base"): $different files"
  head -40 "$work/out/diff.txt"
  exit 1
fi
