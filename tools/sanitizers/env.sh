# Sourced by the sanitizer checks and tools/fuzz.sh: how the sanitizers of
# build-sanitize report, and what they leave alone.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
if command -v llvm-symbolizer-14 >/dev/null; then export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-14)"; fi
# Mesa's software GL driver is unloaded when a window closes, after which
# LeakSanitizer takes the memory only the driver's own globals pointed to
# for leaks (with no frame it could name). Loading it up front keeps it
# loaded to the end; set for the processes that open windows only.
TQ_KEEP_GL_DRIVER=""
for driver in /usr/lib/*/dri/swrast_dri.so; do
  [ -e "$driver" ] && TQ_KEEP_GL_DRIVER="$driver" && break
done
export TQ_KEEP_GL_DRIVER
