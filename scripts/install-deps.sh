#!/usr/bin/env bash
# Installs every Debian package the program, its tests and its benchmarks need.
# Safe to run again: only what is missing is installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config mold
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-charts-dev qt6-svg-dev
  firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev libfbclient2
  libcurl4-openssl-dev libxml2-dev libzint-dev libxlsxwriter-dev libminizip-dev
  libldap-dev libfprint-2-dev libglib2.0-dev
  libsane-dev qt6-multimedia-dev qt6-pdf-dev qt6-image-formats-plugins zbar-tools
  qt6-speech-dev
  fonts-liberation qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth poppler-utils unzip
  libcpp-httplib-dev libssl-dev openssl python3-aiosmtpd
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
