#!/usr/bin/env bash
# Proves that a change leaves the annexes' reports as they were, or shows what
# it changed: builds the fingerprint program (scripts/annexes-fingerprint.cpp)
# against a base revision and against the work tree, runs both on the same
# demo product (and on the tiny one) and compares their output: the page
# model of every report of the annex table (each annex and each variant,
# option and kind its window offers, the LC 101 statements with the previous
# exercise, the regional tables, the extra annex) for January and December,
# and for a typed period where the report takes one.
#
#   bash scripts/annexes-identical.sh [BASE_REVISION]   (default: HEAD, the work tree's last commit)
#
# The work tree's side is built in its build folder (build/, the Release
# flags of the other builds, so ccache serves what is unchanged); the base's
# in a worktree of its own, build-identical/annex-base/ with its build/ inside,
# laid out as the work tree is so that ccache serves it too. Outputs and the
# whole differences: build-identical/annex-out/.
# Exit status 0 when both fingerprints are identical.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
base="${1:-HEAD}"
work="$root/build-identical"
jobs="${JOBS:-3}"
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen
export CCACHE_BASEDIR=/work

build_side() { # source build targets...
  local src=$1 bld=$2
  shift 2
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_PROJECT_INCLUDE="$root/scripts/annexes-fingerprint.cmake" >/dev/null
  cmake --build "$bld" -j"$jobs" --target "$@" >/dev/null
}

if [ -d "$work/annex-base" ]; then
  git -C "$work/annex-base" checkout -q --detach "$base"
else
  git worktree add -q --detach "$work/annex-base" "$base"
fi
build_side "$work/annex-base" "$work/annex-base/build" annexes_fingerprint
build_side "$root" "$root/build" annexes_fingerprint divuv-demo-db

rm -rf "$work/annex-out"
mkdir -p "$work/annex-out"
status=0
for profile in demo tiny; do
  prod="$work/annex-out/product-$profile"
  "$root/build/db/divuv-demo-db" --dir "$prod" --profile "$profile" >/dev/null
  for side in base head; do
    if [ $side = base ]; then bin="$work/annex-base/build/annexes_fingerprint"; else bin="$root/build/annexes_fingerprint"; fi
    # A fresh copy for each side: the embedded engine opens a file for one process.
    rm -rf "$work/annex-out/run"
    cp -a "$prod" "$work/annex-out/run"
    "$bin" "$work/annex-out/run" >"$work/annex-out/$profile-$side.txt"
  done
  rm -rf "$work/annex-out/run" "$prod"
  runs=$(grep -c '^== ' "$work/annex-out/$profile-base.txt" || true)
  reports=$(grep '^== ' "$work/annex-out/$profile-base.txt" | cut -d' ' -f2 | sort -u | wc -l)
  items=$(grep -c '^page ' "$work/annex-out/$profile-base.txt" || true)
  errors=$(grep -c '^error|' "$work/annex-out/$profile-base.txt" || true)
  if cmp -s "$work/annex-out/$profile-base.txt" "$work/annex-out/$profile-head.txt"; then
    echo "$profile: identical ($reports reports, $runs runs, $items page items, $errors runs ending in an error;" \
      "base $(git rev-parse --short "$base"))"
  else
    echo "$profile: DIFFERENT from base $(git rev-parse --short "$base"):"
    # The whole difference is kept beside the outputs; a summary by report
    # and the first lines are shown (in a subshell, so cutting a long diff
    # short does not end the script).
    diff "$work/annex-out/$profile-base.txt" "$work/annex-out/$profile-head.txt" >"$work/annex-out/$profile.diff" || true
    awk '/^== /{h=$2 ($4 == "0" ? " typed period" : " month " $4)} /^[<>] /{n[h]++}
         END{for (k in n) print "  " k ": " n[k] " lines removed or added"}' \
      <(diff --unchanged-line-format='%L' --old-line-format='< %L' --new-line-format='> %L' \
        "$work/annex-out/$profile-base.txt" "$work/annex-out/$profile-head.txt" || true) | sort
    head -40 "$work/annex-out/$profile.diff"
    status=1
  fi
done
exit $status
