#!/usr/bin/env bash
# Debian 12 packages for building, testing and running DIV-UV (embedded Firebird engine, no server).
#   scripts/install-deps.sh           what the build and the program need
#   scripts/install-deps.sh --tests   also the readers the tests open the report exports with
#                                     (LibreOffice Calc and Writer, pdftotext), without their
#                                     recommended packages; scripts/test.sh asks for them
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
PKGS="g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils zlib1g-dev python3 clang-format"
TEST_PKGS="libreoffice-calc libreoffice-writer poppler-utils"
missing() {
  local out=""
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || out="$out $p"
  done
  echo "$out"
}
need=$(missing $PKGS)
need_tests=""
[ "${1:-}" = "--tests" ] && need_tests=$(missing $TEST_PKGS)
if [ -n "$need$need_tests" ]; then
  $SUDO apt-get update -qq
fi
if [ -n "$need" ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $need
fi
if [ -n "$need_tests" ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $need_tests
fi
