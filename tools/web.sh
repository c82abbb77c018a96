#!/usr/bin/env bash
# The browser build: WebAssembly through Debian's emscripten, into build-web/.
#   tools/web.sh              build, then serve on 127.0.0.1:8080
#   tools/web.sh build        only build
#   tools/web.sh serve [PORT] only serve (port given or 8080)
#   tools/web.sh test         build, then play it in headless Chromium
# Installs what it needs: Debian's emscripten, and the sources of Bullet,
# Dear ImGui, zlib, libpng and libjpeg-turbo from Debian's source packages
# (a deb-src entry for the same mirror is added to apt's sources when there
# is none), unpacked once per version into the project's cache outside the
# clone (tools/cache.sh) and compiled through the compiler cache, so a new
# clone compiles them again only when their versions change; for the test
# also Debian's chromium and, from npm, puppeteer-core (into build-web/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
. tools/cache.sh
# The build reads the sources through build-web/deps/NAME, links to the
# cache's NAME-VERSION trees.
deps=$out/deps
sources=$TQ_CACHE_DIR/web-sources

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

install_packages() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# apt-get source needs deb-src entries; mirror the deb ones of the system.
add_deb_src() {
  if apt-cache showsrc imgui >/dev/null 2>&1 && apt-cache showsrc imgui | grep -q '^Package:'; then
    return
  fi
  local list=/etc/apt/sources.list.d/torquella-deb-src.sources
  local tmp
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    [ "$f" = "$list" ] && continue
    # Only Debian's own archive stanzas, turned into source stanzas.
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /URIs:[^\n]*debian/ && /Types:[^\n]*deb/ {
      sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb\s+\S*debian' /etc/apt/sources.list | sed -E 's/^deb(\s)/deb-src\1/' |
      awk '{ n = split($0, a, " "); printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", a[2], a[3];
             for (i = 4; i <= n; i++) printf " %s", a[i]; printf "\n\n" }' >>"$tmp"
  fi
  if [ ! -s "$tmp" ]; then
    echo "web.sh: no Debian entry in apt's sources to mirror as deb-src" >&2
    rm -f "$tmp"
    exit 1
  fi
  echo "Adding source entries: $list"
  $SUDO install -m 644 "$tmp" "$list"
  rm -f "$tmp"
  $SUDO apt-get update -qq
}

# The source package's tree, unpacked once per version into the cache and
# linked as build-web/deps/NAME.
fetch_source() {
  local name=$1 v tree
  mkdir -p "$deps" "$sources"
  # The newest version first; a mirror without the security archive's
  # sources still has the release's.
  local versions
  versions=$(apt-cache showsrc "$name" | awk -v n="$name" '/^Package: /{p=$2} /^Version: /{if (p == n) print $2}' |
    sort -V -r -u)
  for v in $versions; do
    if [ -f "$sources/$name-$v/.unpacked" ]; then
      link_source "$name" "$sources/$name-$v"
      return
    fi
  done
  local download=$sources/$name.download.$$ got=0
  for v in $versions; do
    rm -rf "$download"
    mkdir -p "$download"
    # apt downloads as its own user when run as root.
    chmod a+rwx "$download"
    if (cd "$download" && apt-get source -qq --download-only "$name=$v" >/dev/null 2>&1); then
      got=1
      break
    fi
  done
  if [ "$got" -ne 1 ]; then
    rm -rf "$download"
    echo "web.sh: no source package $name could be downloaded" >&2
    exit 1
  fi
  tree=$sources/$name-$v
  rm -rf "$tree"
  dpkg-source --no-check -x "$download"/*.dsc "$tree" >/dev/null
  rm -rf "$download"
  touch "$tree/.unpacked"
  link_source "$name" "$tree"
}

link_source() {
  # A tree unpacked into build-web/ by an older version of this script goes.
  [ -L "$deps/$1" ] || rm -rf "${deps:?}/$1"
  ln -sfn "$2" "$deps/$1"
}

setup_build() {
  install_packages emscripten dpkg-dev xz-utils python3 nlohmann-json3-dev libstb-dev fonts-dejavu-core
  add_deb_src
  local p
  for p in bullet imgui zlib libpng1.6 libjpeg-turbo; do
    fetch_source "$p"
  done
}

emscripten_env() {
  # Debian's JavaScript optimiser finds acorn in Debian's node modules only.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  # The package's prebuilt libraries (a frozen cache) are used where they
  # are; emscripten's lock file goes into the build tree instead.
  export EM_CACHE=$out/emcache
  local prebuilt=/usr/share/emscripten/cache
  if [ ! -e "$EM_CACHE/sysroot" ]; then
    mkdir -p "$EM_CACHE"
    ln -sfn "$prebuilt/sysroot" "$EM_CACHE/sysroot"
    cp "$prebuilt/sysroot_install.stamp" "$EM_CACHE/"
    touch "$EM_CACHE/cache.lock"
  fi
}

build() {
  setup_build
  emscripten_env
  # -O2: about as fast in the browser as -O3, and quicker to build; a unity
  # build, since every compiler start costs emscripten a Python start too.
  # emcc runs its compiler through the compiler cache.
  if [ -n "$TQ_COMPILER_CACHE" ]; then export EM_COMPILER_WRAPPER=$TQ_COMPILER_CACHE; fi
  emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_UNITY_BUILD=ON -DTQ_WEB_SOURCES="$deps" \
    -DTORQUELLA_WERROR="${TORQUELLA_WERROR:-OFF}" >/dev/null
  # TQ_JOBS caps the compilers on a shared machine.
  cmake --build "$out" --parallel "${TQ_JOBS:-$(nproc)}"
  echo "Built $out/site (index.html, torquella.js, torquella.wasm, torquella.data, sw.js, manifest.webmanifest, icons)"
  report_size
}

# What a player downloads, as sent compressed (gzip -6, as the server does).
report_size() {
  local total=0 line=""
  for f in torquella.wasm torquella.data torquella.js index.html sw.js manifest.webmanifest icon-192.png icon-512.png; do
    local raw packed
    raw=$(stat -c %s "$out/site/$f")
    packed=$(gzip -6 -c "$out/site/$f" | wc -c)
    total=$((total + packed))
    line+=" $f $((raw / 1024)) KiB -> $((packed / 1024)) KiB;"
  done
  echo "Download:${line} in all $((total / 1024)) KiB compressed"
}

setup_test() {
  install_packages chromium
  command -v npm >/dev/null || install_packages npm
  local dir=$out/browser-test
  if ! cmp -s tools/web/package-lock.json "$dir/package-lock.json" || [ ! -d "$dir/node_modules" ]; then
    rm -rf "$dir/node_modules"
    mkdir -p "$dir"
    cp tools/web/package.json tools/web/package-lock.json "$dir"/
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

browser_test() {
  setup_test
  TQ_NODE_MODULES=$out/browser-test/node_modules node tools/web/browser_test.mjs "$out/site" "$out/browser-test/results"
}

serve() {
  local port=${1:-8080}
  if [ ! -f "$out/site/index.html" ]; then
    echo "web.sh: nothing built yet; run tools/web.sh build" >&2
    exit 1
  fi
  exec python3 "$root/tools/web/serve.py" --dir "$out/site" --port "$port"
}

case "${1:-all}" in
  build) build ;;
  serve) serve "${2:-8080}" ;;
  test)
    build
    browser_test
    ;;
  all)
    build
    serve "${2:-8080}"
    ;;
  *)
    echo "usage: tools/web.sh [build | serve [PORT] | test]" >&2
    exit 2
    ;;
esac
