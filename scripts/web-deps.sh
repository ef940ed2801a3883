#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the browser build and its tests need: Debian's emscripten,
# chromium and firefox-esr, the compiler and build tools, the header-only libraries, Node.js
# with npm when missing, zlib's C sources (Debian's source
# package, unpacked into build-web/zlib-source) and the page's npm packages
# (npm ci from web/package-lock.json). Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

packages=(emscripten chromium firefox-esr g++ cmake ninja-build nlohmann-json3-dev libsimpleini-dev)
command -v node > /dev/null || packages+=(nodejs)
command -v npm > /dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# deb-src entries for the mirrors that apt already uses, from one-line lists
# and from deb822 .sources files.
source_entries() {
  grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed 's/^deb /deb-src /' || true
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/)
          for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++)
            print "deb-src " (key ? "[signed-by=" key "] " : "") uris[u] " " suites[s] " " comps
        types = ""; nu = 0; ns = 0; comps = ""; key = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
      /^URIs:/ { sub(/^URIs:[ \t]*/, ""); nu = split($0, uris, " ") }
      /^Suites:/ { sub(/^Suites:[ \t]*/, ""); ns = split($0, suites, " ") }
      /^Components:/ { sub(/^Components:[ \t]*/, ""); comps = $0 }
      /^Signed-By:/ { sub(/^Signed-By:[ \t]*/, ""); key = $0 }
      END { flush() }' "$file"
  done
}

# zlib's sources from Debian's source package, through an apt state of our
# own so that the system's lists stay as they are.
zlib_dest=build-web/zlib-source
if [ ! -f "$zlib_dest/inflate.c" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  source_entries > "$work/sources.list"
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
  apt_options=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/none"
               -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -qq)
  apt-get "${apt_options[@]}" update
  # The release's own version: security mirrors may not serve source packages.
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  (cd "$work" && apt-get "${apt_options[@]}" source --download-only "zlib/$codename")
  mkdir -p "$zlib_dest"
  tar -xf "$(ls "$work"/zlib_*.orig.tar.* | head -n 1)" -C "$zlib_dest" --strip-components=1
  rm -rf "$work"
  trap - EXIT
fi

(cd web && npm ci --no-audit --no-fund --loglevel=error)
