#pragma once
// Where the game runs: a program on a computer, or a page in a browser. The
// few texts that tell the player where things are kept, and the display
// choices a page cannot make, differ between the two.

namespace tq::host {

#ifdef __EMSCRIPTEN__
inline constexpr bool kInBrowser = true;
#else
inline constexpr bool kInBrowser = false;
#endif

}  // namespace tq::host
