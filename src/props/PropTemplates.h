#pragma once
// Templates of the props that scenes (rather than tracks) hold:
//   "PostProcessing"  the game's colour grade and vignette on an object that
//                     survives scene loads (PostProcessingManager +
//                     PostProcess); instantiate it once, in the first scene.

#include "platform/app/Engine.h"

namespace tq {

inline constexpr const char* kPostProcessingTemplate = "PostProcessing";

void RegisterPropTemplates(Engine& engine);

}  // namespace tq
