#!/usr/bin/env bash
# Proves that a change leaves the court files of the demo product as they were:
# builds the monthly run of a base revision and of the work tree, runs both on
# fresh copies of one demo product (months 1, 3 and 12; entities 1 to 3) and
# compares every file the base writes, the error list "LOG_ERROS.XML"
# included, byte for byte (files that only the work tree writes are counted).
#
#   bash scripts/courtfiles-identical.sh [BASE_REVISION]   (default: the tree before the engine was reshaped)
#
# Work folder: build-identical/ (the base's worktree, both builds' outputs).
# Exit status 0 when every file is identical.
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
: >"$work/out/diff.txt"
while IFS= read -r f; do
  rel=${f#"$work/out/base/"}
  if ! cmp -s "$f" "$work/out/head/$rel"; then
    echo "differs or missing: $rel" >>"$work/out/diff.txt"
    different=$((different + 1))
  fi
done < <(find "$work/out/base" -type f | sort)
added=$(cd "$work/out/head" && find . -type f | sort | while IFS= read -r f; do [ -e "$work/out/base/$f" ] || echo "$f"; done | wc -l)
if [ "$different" -eq 0 ]; then
  echo "identical: $files files, $bytes bytes (base $(git rev-parse --short "$base"), months 1 3 12, entities 1 2 3); $added files only in the work tree"
else
  echo "DIFFERENT from base $(git rev-parse --short "$base"): $different files"
  head -40 "$work/out/diff.txt"
  exit 1
fi
