#pragma once
// Builds the chosen track in the race scene for the chosen car and mode:
// removes the previous build, instantiates the track, the car and the mode's
// own objects, places the cars on the start grid, moves the finish and
// half-lap lines onto the track and hands a race's opponents to the lap
// counter. One per race scene.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace tq {

class TrackManager : public Component, public KeepFirstInstance<TrackManager> {
 public:
  std::vector<std::string> trackList;       // track templates, by track
  std::vector<std::string> carList;         // player car templates, by car
  std::vector<std::string> checkpointList;  // opponents' path of a race, by track
  std::vector<std::string> oppList;         // the five opponent templates
  std::vector<std::string> obstaclesList;   // time-trial obstacles, by track
  Ref<SceneObject> FinishLapLine;
  Ref<SceneObject> HalfLapLine;
  Ref<SceneObject> LapTrigger;
  std::vector<Ref<SceneObject>> startPosList;
  Ref<SceneObject> track;
  Ref<SceneObject> car;
  Ref<SceneObject> checkpoint;
  Ref<SceneObject> op01;
  Ref<SceneObject> op02;
  Ref<SceneObject> obstacles;
  Ref<SceneObject> controls;
  std::string checkpointFM;
  std::string ramps;
  Ref<SceneObject> instCheckpointFM;
  Ref<SceneObject> instRamps;
  Ref<SceneObject> startPostion;
  std::string spawnchair;
  Ref<SceneObject> instspawnchair;

  void Awake() override;

  void StartTrack(std::int32_t trackSelected, std::int32_t carSelected, std::int32_t modeSelected);
  void startVehicles();
  std::int32_t getCantTracks() const { return static_cast<std::int32_t>(trackList.size()); }

 private:
  void dropTrack();
};

}  // namespace tq
