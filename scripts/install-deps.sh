#!/usr/bin/env bash
# Debian 12 packages for building, testing and running DIV-UV (embedded Firebird engine, no server).
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
PKGS="g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils zlib1g-dev python3 clang-format"
missing=""
for p in $PKGS; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
