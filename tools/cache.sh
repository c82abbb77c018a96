# Sourced by the build scripts: the caches kept outside the clone, so that a
# new clone on a machine that has built before starts warm.
#   TQ_CACHE_DIR   the project's own cache (the browser's libraries, Dear
#                  ImGui's back end when the package lacks it), by default
#                  ${XDG_CACHE_HOME:-~/.cache}/torquella
#   CCACHE_DIR     the compiler cache (ccache's own default, ~/.cache/ccache)
#   TQ_CCACHE=0    builds without the compiler cache
TQ_CACHE_DIR=${TQ_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/torquella}
export TQ_CACHE_DIR
TQ_LAUNCHER=()
TQ_COMPILER_CACHE=""
if [ "${TQ_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null 2>&1; then
  # Paths under the clone are hashed relative to it: clones at other paths
  # share the objects whose commands and sources name no absolute path.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  TQ_COMPILER_CACHE=ccache
  TQ_LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
  TQ_LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
fi
