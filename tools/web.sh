#!/usr/bin/env bash
# The browser build: WebAssembly through Debian's emscripten, into build-web/.
#   tools/web.sh              build, then serve on 127.0.0.1:8080
#   tools/web.sh build        only build
#   tools/web.sh serve [PORT] only serve (port given or 8080)
#   tools/web.sh test         build, then play it in headless Chromium
# Installs what it needs: Debian's emscripten, and the sources of Bullet and
# Dear ImGui from Debian's source packages (a deb-src entry for the same
# mirror is added to apt's sources when there is none); for the test also
# Debian's chromium and, from npm, puppeteer-core (into build-web/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
deps=$out/deps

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

# The source package's tree, unpacked once into build-web/deps/NAME.
fetch_source() {
  local name=$1
  if [ -f "$deps/$name/.unpacked" ]; then
    return
  fi
  mkdir -p "$deps"
  rm -rf "${deps:?}/$name" "$deps/$name.download"
  mkdir -p "$deps/$name.download"
  # apt downloads as its own user when run as root.
  chmod a+rwx "$deps/$name.download"
  # The newest version first; a mirror without the security archive's
  # sources still has the release's.
  local got=0 v
  for v in $(apt-cache showsrc "$name" | awk -v n="$name" '/^Package: /{p=$2} /^Version: /{if (p == n) print $2}' |
    sort -V -r -u); do
    if (cd "$deps/$name.download" && apt-get source -qq --download-only "$name=$v" >/dev/null 2>&1); then
      got=1
      break
    fi
    rm -f "$deps/$name.download"/*
  done
  if [ "$got" -ne 1 ]; then
    echo "web.sh: no source package $name could be downloaded" >&2
    exit 1
  fi
  local dsc
  dsc=$(ls "$deps/$name.download"/*.dsc)
  dpkg-source --no-check -x "$dsc" "$deps/$name" >/dev/null
  # dpkg-source leaves a copy of the original tarball beside the tree.
  rm -rf "$deps/$name.download" "$deps/${name}_"*.orig.tar.*
  touch "$deps/$name/.unpacked"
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
