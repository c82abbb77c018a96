#!/usr/bin/env bash
# The layering of the engine layer, as the build sees it:
#   - platform code has an include root of its own, so a game header does
#     not compile there;
#   - SDL belongs to platform/window, GL and Dear ImGui to platform/render/gl
#     (and the browser's to platform/web): their libraries are private to
#     those targets, so their headers do not compile elsewhere, and those on
#     the compiler's default path are caught in the build's own record of
#     what each object included;
#   - each engine library links alone with only what it declares, and the
#     game without the GL and window libraries (the *_link_check targets of
#     src/CMakeLists.txt), so a GL, SDL or game function declared by hand
#     is an undefined symbol;
#   - files the build does not compile here (headers nobody includes, the
#     other back end) are checked by their include lines, and an include
#     through a macro, which no pattern can read, is refused.
# Uses build/ (or TQ_BUILD_DIR), configuring it when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TQ_BUILD_DIR:-build}

if [ ! -f "$build/build.ninja" ]; then
  tools/setup.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# The game's folders, as the build lists them.
cmake --build "$build" --target rebuild_cache >/dev/null
game_dirs=$(paste -sd'|' "$build/layering/game_dirs.txt")
sdl_re='[<"/]SDL2/|[<"/]SDL[_a-z0-9]*\.h'
gl_re='/(GLES2|GLES3|EGL|KHR|GL)/'
imgui_re='imgui'
web_re='emscripten'

failed=0
fail() {
  echo "layering: $*" >&2
  failed=1
}

# 1. Include lines of every platform file.
while IFS= read -r line; do
  file=${line%%:*}
  rel=${file#src/platform/}
  inc=${line#*:*:}
  case "$rel" in
    window/*) own=window ;;
    render/gl/*) own=gl ;;
    web/*) own=web ;;
    *) own=core ;;
  esac
  if [[ "$inc" =~ [\<\"](\.\./|($game_dirs)/|Game\.h) ]]; then
    fail "$line: platform code includes game code"
  elif [[ "$inc" =~ $sdl_re ]] && [ "$own" != window ]; then
    fail "$line: SDL belongs to platform/window"
  elif [[ "$inc" =~ [\<\"](GLES2|GLES3|EGL|KHR|GL)/ ]] && [ "$own" != gl ] && [ "$own" != web ]; then
    fail "$line: GL belongs to platform/render/gl"
  elif [[ "$inc" =~ $imgui_re ]] && [ "$own" != gl ]; then
    fail "$line: Dear ImGui belongs to platform/render/gl"
  elif [[ "$inc" =~ $web_re ]] && [ "$own" != web ]; then
    fail "$line: the browser's interfaces belong to platform/web"
  fi
done < <(grep -rnE '^\s*#\s*include' src/platform --include='*.h' --include='*.cpp' || true)

# An include through a macro: the checks above cannot see what it names.
while IFS= read -r line; do
  fail "$line: an include through a macro"
done < <(grep -rnE '^\s*#\s*include\s*[^<" ]' src --include='*.h' --include='*.cpp' || true)

# 2. The engine layer's targets build with their own include paths, and
# link with only what they declare.
targets=(torquella_platform torquella_gl torquella_window torquella_game)
targets+=("${targets[@]/%/_link_check}")
built=1
if ! out=$(cmake --build "$build" --target "${targets[@]}" 2>&1); then
  built=0
  echo "$out" | grep -E "error:|undefined reference" | head -20 >&2
  fail "the engine layer or the game does not build with its own include paths and libraries (see above)"
fi

# 3. Every header each object of those targets included, as the build
# recorded it (this also sees headers on the default path and indirect
# includes).
if [ "$built" -eq 1 ]; then
  found=$(ninja -C "$build" -t deps | awk -v game="/src/($game_dirs)/|/src/Game[.]h$" '
    /^[^ \t]/ {
      obj = $1; sub(/:$/, "", obj)
      own = obj ~ /CMakeFiles\/torquella_window[.]dir\// ? "window" \
          : obj ~ /CMakeFiles\/torquella_gl[.]dir\// ? "gl" \
          : obj ~ /CMakeFiles\/torquella_platform[.]dir\// ? "core" \
          : obj ~ /CMakeFiles\/torquella(_game)?[.]dir\// ? "game" : ""
      sub(/.*[.]dir\//, "", obj)
      next
    }
    own == "" || NF == 0 { next }
    {
      dep = $1; what = ""
      if (own != "game" && dep ~ game) what = "game code"
      else if (dep ~ /\/SDL2\// && own != "window") what = "SDL, which belongs to platform/window"
      else if (dep ~ /\/(GLES2|GLES3|EGL|KHR|GL)\// && own != "gl") what = "GL, which belongs to platform/render/gl"
      else if (dep ~ /\/imgui\// && own != "gl") what = "Dear ImGui, which belongs to platform/render/gl"
      if (what != "" && !seen[obj, what]++) print obj " includes " dep ": " what
    }')
  if [ -n "$found" ]; then
    while IFS= read -r line; do fail "$line"; done <<<"$found"
  fi
fi

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "layering ok"
