/*
 * Registers the track templates, then the car templates, with the engine.
 */
#include "race/World.h"

#include "race/TrackLibrary.h"
#include "vehicle/CarTemplates.h"

namespace tq {

void RegisterWorld(Engine& engine) {
  RegisterTrackTemplates(engine);
  RegisterCarTemplates(engine);
}

}  // namespace tq
