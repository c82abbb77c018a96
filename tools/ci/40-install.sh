#!/usr/bin/env bash
# The install: `cmake --install` of the main build folder (built by
# tools/test.sh just before) into a temporary prefix, its desktop entry and
# AppStream file validated, the installed game moved elsewhere and played
# headless from another folder, then the .deb that CPack makes, unpacked and
# played the same way. Nothing is built again and nothing is installed on
# the machine itself.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD

packages=(desktop-file-utils appstream dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ -x build/src/torquella ] || { echo "install check: build/ has no game; run tools/test.sh first" >&2; exit 1; }
cmake --build build --target torquella torquella_icons >/dev/null
app_id=$(sed -n 's/^TQ_APP_ID:INTERNAL=//p' build/CMakeCache.txt)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Plays a headless race with the game under $1 from a folder of its own, with
# the source tree's assets out of reach of any fallback.
play() {
  local root=$1 label=$2 run="$work/run-$2"
  mkdir -p "$run"
  (
    cd "$run"
    env -u TORQUELLA_ASSET_DIR "$root/bin/torquella" --headless --mode race --track 0 --car 0 --autoplay \
      --quit-after-race --data-dir "$run/data" >"$run/out.txt" 2>"$run/log.txt"
  ) || { echo "install check: the $label game failed" >&2; cat "$run/log.txt" >&2; exit 1; }
  grep -q '"won"' "$run/out.txt" || { echo "install check: no race result from the $label game" >&2; exit 1; }
  grep -q "Game data from $root/share/torquella/assets" "$run/log.txt" ||
    { echo "install check: the $label game did not read its own data" >&2; grep -i "game data" "$run/log.txt" >&2; exit 1; }
  echo "install check: $label game raced: $(cat "$run/out.txt")"
}

# 1. The install, then moved: it must not depend on its prefix.
cmake --install build --prefix "$work/prefix" >/dev/null
for f in bin/torquella share/torquella/assets/tracks/track_00.json share/torquella/assets/tracks/track_17.json \
  "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"; do
  [ -e "$work/prefix/$f" ] || { echo "install check: $f missing" >&2; exit 1; }
done
for size in 16 24 32 48 64 128 256 512; do
  [ -s "$work/prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png" ] ||
    { echo "install check: no ${size}x${size} icon" >&2; exit 1; }
done
desktop-file-validate "$work/prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net --explain "$work/prefix/share/metainfo/$app_id.metainfo.xml"
mv "$work/prefix" "$work/moved"
play "$work/moved" installed

# 2. The package.
(cd build && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls -t build/torquella_*.deb | head -1)
dpkg-deb --field "$deb" Package Version Depends Section
dpkg-deb -x "$deb" "$work/deb"
[ -e "$work/deb/usr/share/applications/$app_id.desktop" ] || { echo "install check: the package lacks the menu entry" >&2; exit 1; }
play "$work/deb/usr" packaged
echo "install check: ok ($deb)"
