#!/usr/bin/env bash
# Proves that a change leaves annex TC-01 as it was: builds the fingerprint
# program (scripts/tc01-fingerprint.cpp) against a base revision and against
# the work tree, runs both on the same demo product (and on the tiny one) and
# compares their output: every row and total of the three variants for
# months 1, 3 and 12 and two free periods, and every item of the page model.
#
#   bash scripts/annexes-identical.sh [BASE_REVISION]   (default: the tree before the annexes left the report layer)
#
# Work folder: build-identical/ (the base's worktree, both builds, outputs).
# Exit status 0 when both fingerprints are identical.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
base="${1:-0b3d9b9}"
work="$root/build-identical"
jobs="${JOBS:-6}"
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen

build_side() { # source build
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PROJECT_INCLUDE="$root/scripts/tc01-fingerprint.cmake" >/dev/null
  cmake --build "$2" -j"$jobs" --target tc01_fingerprint >/dev/null
}

if [ -d "$work/annex-base-src" ]; then
  git -C "$work/annex-base-src" checkout -q --detach "$base"
else
  git worktree add -q --detach "$work/annex-base-src" "$base"
fi
build_side "$work/annex-base-src" "$work/annex-base-build"
build_side "$root" "$work/annex-head-build"
cmake --build "$work/annex-head-build" -j"$jobs" --target divuv-demo-db >/dev/null

rm -rf "$work/annex-out"
mkdir -p "$work/annex-out"
status=0
for profile in demo tiny; do
  prod="$work/annex-out/product-$profile"
  "$work/annex-head-build/db/divuv-demo-db" --dir "$prod" --profile "$profile" >/dev/null
  for side in base head; do
    # A fresh copy for each side: the embedded engine opens a file for one process.
    rm -rf "$work/annex-out/run"
    cp -a "$prod" "$work/annex-out/run"
    "$work/annex-$side-build/tc01_fingerprint" "$work/annex-out/run/ARQ2012/DRUX2012.FDB" \
      >"$work/annex-out/$profile-$side.txt"
  done
  rows=$(grep -c '^[RD]|' "$work/annex-out/$profile-base.txt" || true)
  items=$(grep -c '^page ' "$work/annex-out/$profile-base.txt" || true)
  if cmp -s "$work/annex-out/$profile-base.txt" "$work/annex-out/$profile-head.txt"; then
    echo "$profile: identical ($rows rows, $items page items; base $(git rev-parse --short "$base"))"
  else
    echo "$profile: DIFFERENT from base $(git rev-parse --short "$base"):"
    # The whole difference is kept beside the outputs; the first lines shown
    # (a subshell, so cutting a long diff short does not end the script).
    diff "$work/annex-out/$profile-base.txt" "$work/annex-out/$profile-head.txt" >"$work/annex-out/$profile.diff" || true
    head -40 "$work/annex-out/$profile.diff"
    status=1
  fi
done
exit $status
