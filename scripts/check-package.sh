#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package and checks it as Debian and a desktop would:
# lintian (failing on errors), the programs run from the unpacked package, the
# desktop entry, and the drawing file types recognised by their first bytes and
# opened with Torvane.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh dpkg-dev file lintian desktop-file-utils shared-mime-info \
  xdg-utils libfile-mimeinfo-perl

# A package built only for this check names the check as its maintainer, at a
# domain that cannot exist.
maintainer=${TORVANE_PACKAGE_MAINTAINER:-"Torvane package check <package-check@torvane.invalid>"}
# Built with the optimisation (-O2) and hardening flags of Debian's own packages.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_TESTS=OFF \
  -DTORVANE_BENCH=OFF -DTORVANE_PACKAGE_MAINTAINER="$maintainer" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)"
cmake --build build-package
rm -f build-package/torvane_*.deb
(cd build-package && cpack -G DEB)
deb=$(ls build-package/torvane_*.deb)

echo "== lintian $deb"
lintian --fail-on error --display-info "$deb"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg -x "$deb" "$root"

echo "== torvane-cli --version from the unpacked package"
version=$("$root/usr/bin/torvane-cli" --version)
echo "$version"
expected="torvane-cli $(sed -n 's/^project(torvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
[ "$version" = "$expected" ] || { echo "expected: $expected" >&2; exit 1; }
"$root/usr/bin/torvane-cli" info samples/house-plan.jww > /dev/null

echo "== desktop entry"
desktop-file-validate "$root/usr/share/applications/torvane.desktop"

echo "== file types in a scratch home"
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config
export XDG_DATA_HOME=$root/usr/share XDG_DATA_DIRS=/usr/share
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
mkdir -p "$XDG_CONFIG_HOME"
update-mime-database "$XDG_DATA_HOME/mime"
update-desktop-database "$XDG_DATA_HOME/applications"
# Files without their extension are still known by their first bytes.
cp samples/house-plan.jww "$scratch/drawing"
printf 'JwsData\x58\x02\x00\x00' > "$scratch/figure"
while read -r file expected; do
  type=$(xdg-mime query filetype "$file")
  echo "$file: $type"
  [ "$type" = "$expected" ] || { echo "expected $expected" >&2; exit 1; }
done <<TYPES
samples/house-plan.jww application/x-jww
$scratch/drawing application/x-jww
$scratch/figure application/x-jws
TYPES
for type in application/x-jww application/x-jws; do
  handler=$(xdg-mime query default "$type")
  echo "$type: $handler"
  [ "$handler" = torvane.desktop ] || { echo "expected torvane.desktop" >&2; exit 1; }
done
echo "package check passed"
