#!/usr/bin/env bash
# Installs every Debian package the project needs, and any further ones
# named as arguments (a check's own tools). A no-op when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ccache clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libbullet-dev libcurl4-openssl-dev libcpp-httplib-dev
  libsqlite3-dev libpq-dev libssl-dev
  libsdl2-dev libimgui-dev libstb-dev libgles-dev libegl-dev libpng-dev libjpeg62-turbo-dev
  libgl1-mesa-dri libglx-mesa0 libegl-mesa0 mesa-utils
  xvfb xauth fonts-dejavu-core
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Dear ImGui's OpenGL ES 3 back end ships as an example source under
# /usr/share/doc; images that drop documentation at install time lose it, so
# unpack it from the package into the project's cache instead.
. "$(dirname "${BASH_SOURCE[0]}")/cache.sh"
BACKENDS=/usr/share/doc/libimgui-dev/examples/backends
FALLBACK=$TQ_CACHE_DIR/imgui-backends
if [ ! -f "$BACKENDS/imgui_impl_opengl3.cpp" ] && [ ! -f "$FALLBACK/imgui_impl_opengl3.cpp" ]; then
  tmp=$(mktemp -d)
  (cd "$tmp" && apt-get download libimgui-dev >/dev/null && dpkg-deb -x libimgui-dev_*.deb root)
  mkdir -p "$FALLBACK"
  cp "$tmp"/root/usr/share/doc/libimgui-dev/examples/backends/imgui_impl_opengl3.cpp "$FALLBACK"/
  rm -rf "$tmp"
fi
