# Sourced by the build scripts: the caches kept outside the clone, so that a
# new clone on a machine that has built before starts warm.
#   TQ_CACHE_DIR   the project's own cache (the browser's libraries, Dear
#                  ImGui's back end when the package lacks it), by default
#                  ${XDG_CACHE_HOME:-~/.cache}/torquella
#   CCACHE_DIR     the compiler cache (ccache's own default, ~/.cache/ccache;
#                  CCACHE_DISABLE=1 builds without it)
TQ_CACHE_DIR=${TQ_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/torquella}
export TQ_CACHE_DIR
# The compiler cache itself is switched on by CMakeLists.txt where ccache is
# installed; emcc gets it through EM_COMPILER_WRAPPER (tools/web.sh).
TQ_COMPILER_CACHE=""
if command -v ccache >/dev/null 2>&1; then
  TQ_COMPILER_CACHE=ccache
  # Paths under the clone are hashed relative to it, so a clone at another
  # path shares the objects whose commands and sources name no absolute path.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi
