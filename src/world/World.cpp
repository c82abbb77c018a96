/*
 * Puts the track templates, then the car templates, into the engine.
 */
#include "world/World.h"

#include "vehicle/CarTemplates.h"
#include "world/TrackLibrary.h"

namespace tq {

void RegisterWorld(Engine& engine) {
  RegisterTrackTemplates(engine);
  RegisterCarTemplates(engine);
}

}  // namespace tq
