#pragma once
// SDL key codes to the engine's KeyCode (the phone's back key becomes
// Escape, the engine's back key).

#include "platform/input/KeyCode.h"

namespace tq {

// `sdlKey` is an SDL_Keycode; unknown keys give KeyCode::None.
KeyCode KeyFromSdl(int sdlKey);

}  // namespace tq
