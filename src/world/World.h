#pragma once
// Registers the game's world: the eighteen tracks with their checkpoint
// paths and obstacle sets, the free ride's pieces, the five player cars and
// the five opponents.

#include "platform/app/Engine.h"

namespace tq {

void RegisterWorld(Engine& engine);

}  // namespace tq
