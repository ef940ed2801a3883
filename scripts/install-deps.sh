#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs every Debian package that building, running and testing Torvane needs,
# and the packages named as arguments (scripts that need more tools pass them).
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libmagick++-6.q16-dev zlib1g-dev libsimpleini-dev
  libcli11-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev
  librsvg2-dev libcairo2-dev qt6-svg-dev libfreetype-dev libfontconfig-dev
  fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n xvfb
  python3-ezdxf python3-matplotlib python3-scipy python3-gi-cairo gir1.2-rsvg-2.0
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
