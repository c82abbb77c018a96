/*
 * Polls the replay player once per update, shows or hides the replay bar to match, and turns keys
 * and pad buttons into calls on the player. Pause, speed and divergence live in the player and are
 * read afresh each time; the only state kept here is whether the free camera is on. Watching again
 * works by queueing a replay and then retrying the race.
 */
#include "race/ReplayControls.h"

#include <cstdio>

#include "game_data/BestTimes.h"
#include "platform/app/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFocusNavigator.h"
#include "platform/ui/UIText.h"
#include "race/FinishRaceOption.h"
#include "race/OrbitCamera.h"
#include "race/RaceClock.h"
#include "race/ReplayPlayer.h"
#include "race/ReplayRecorder.h"
#include "race/TrackManager.h"
#include "vehicle/CameraViews.h"

namespace tq {

namespace replay_controls {

// Does nothing for an empty reference, and calls SetActive only on a real change, so it can be
// used every update.
void Shown(const Ref<SceneObject>& o, bool on) {
  if (SceneObject* obj = o.get(); obj && obj->activeSelf() != on) obj->SetActive(on);
}

// The text sits in a child named "Text"; a button without one, or without a UIText on it, is left
// as it is.
void Label(SceneObject* button, const char* text) {
  if (!button) return;
  if (SceneObject* t = button->FindChild("Text"))
    if (auto* label = t->GetComponent<UIText>(); label && label->text != text) label->text = text;
}

// The car itself is the first child of the object the track manager holds. Null while there is no
// track manager, car or child, so callers test the result.
SceneObject* CarObject() {
  const TrackManager* tracks = TrackManager::Instance();
  SceneObject* car = tracks ? tracks->car.get() : nullptr;
  return car && car->childCount() > 0 ? car->GetChild(0) : nullptr;
}

}  // namespace replay_controls

using namespace replay_controls;

void ReplayControls::Update() {
  ReplayPlayer* player = ReplayPlayer::Instance();
  const bool watching = ReplayPlayer::Watching();

  // The finish pop-up offers the race just recorded, or this replay again.
  SceneObject* popUp = finishPopUp.get();
  // Outside a replay the button needs a finished recording to play; while watching, the replay
  // itself is enough.
  const ReplayRecorder* recorder = ReplayRecorder::Instance();
  const bool offer = popUp && popUp->activeSelf() && (watching || (recorder && recorder->lastFinished()));
  Shown(watchButton, offer);
  if (offer) Label(watchButton.get(), watching ? "Watch again" : "Watch replay");

  Shown(bar, watching);
  Shown(racePause, !watching);
  Shown(keysObject, !Input::touchScreenDevice());
  if (!watching) {
    // When watching ends with the free camera on, this gives the view back to the race camera.
    if (orbiting_) SetOrbit(false);
    return;
  }
  const PadState* pad = Input::firstPad();
  const auto padDown = [pad](PadButton b) { return pad && pad->GetButtonDown(b); };
  // The back key leaves the replay, as it leaves every other screen; P and
  // Space pause it. Once over, the finish pop-up on top has the back key.
  if (player && player->playing() && UIFocusNavigator::BackForScene()) {
    // Clicks the menu button on the bar, so that key and button take the same path. The return
    // keeps other keys of this update from acting on a replay being left.
    if (SceneObject* b = menuButton.get())
      if (auto* button = b->GetComponent<UIButton>()) button->Click();
    return;
  }
  if (Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::P) || padDown(PadButton::Start) ||
      padDown(PadButton::A))
    TogglePause();
  if (Input::GetKeyDown(KeyCode::LeftArrow) || padDown(PadButton::LeftShoulder)) Slower();
  if (Input::GetKeyDown(KeyCode::RightArrow) || padDown(PadButton::RightShoulder)) Faster();
  if (Input::GetKeyDown(KeyCode::C) || padDown(PadButton::Y)) NextCamera();
  // The target is set again on each update, after NextCamera, so a free camera switched on just
  // now already has the current car.
  if (auto* orbit = orbitCamera.get() ? orbitCamera->GetComponent<OrbitCamera>() : nullptr)
    orbit->target = Ref<SceneObject>(CarObject());
  if (player) ShowState();
}

// Uses the player without a null test; Update calls it only when there is one. Texts are assigned
// only when they differ from what is shown.
void ReplayControls::ShowState() {
  const ReplayPlayer* p = ReplayPlayer::Instance();
  const bool over = !p->playing();
  // The first case that holds wins: a replay that diverged says so even when it is also over or
  // paused.
  const char* state = p->diverged() ? "This replay no longer plays as it was recorded"
                      : over        ? "End of the replay"
                      : p->paused   ? "REPLAY - paused"
                                    : "REPLAY";
  if (UIText* t = stateText.get(); t && t->text != state) t->text = state;
  if (UIText* t = speedText.get()) {
    char buf[16];
    // %g drops trailing zeros: 2 shows as "2x" and 0.5 as "0.5x".
    std::snprintf(buf, sizeof buf, "%gx", static_cast<double>(p->speed()));
    if (t->text != buf) t->text = buf;
  }
  if (UIText* t = timeText.get()) {
    const RaceClock* clock = RaceClock::Instance();
    std::string text = BestTimes::Format(BestTimes::ToMilliseconds(clock ? clock->elapsed() : 0.0), true);
    // The recorded total follows the running time only if the recorded race was finished;
    // otherwise raceMs holds no result.
    if (const Replay* r = p->replay(); r && r->finished()) text += " / " + BestTimes::Format(r->raceMs, true);
    if (t->text != text) t->text = text;
  }
  Shown(pauseButton, !over);
  Shown(againButton, over);
  Label(pauseButton.get(), p->paused ? "Play" : "Pause");
}

// Has no effect once the replay is over, when the pause button is hidden as well.
void ReplayControls::TogglePause() {
  if (ReplayPlayer* p = ReplayPlayer::Instance(); p && p->playing()) p->paused = !p->paused;
}

void ReplayControls::Slower() {
  if (ReplayPlayer* p = ReplayPlayer::Instance()) p->Slower();
}

void ReplayControls::Faster() {
  if (ReplayPlayer* p = ReplayPlayer::Instance()) p->Faster();
}

// With three views the free camera follows view 2, the last. From there the next press switches it
// off and steps the views on. A car without views goes straight between free camera and race
// camera.
void ReplayControls::NextCamera() {
  SceneObject* car = CarObject();
  auto* views = car ? car->GetComponent<CameraViews>() : nullptr;
  if (orbiting_) {
    SetOrbit(false);
    if (views) views->Next();
  } else if (!views || views->current() + 1 >= static_cast<int>(views->views.size())) {
    SetOrbit(true);
  } else {
    views->Next();
  }
}

// The flag is set even if the camera objects are missing, so NextCamera still alternates.
void ReplayControls::SetOrbit(bool on) {
  orbiting_ = on;
  SceneObject* orbit = orbitCamera.get();
  if (orbit) orbit->SetActive(on);
  // The race camera stands aside while the free one looks.
  if (SceneObject* car = CarObject())
    if (auto* views = car->GetComponent<CameraViews>())
      if (SceneObject* camObj = views->camera.get())
        if (auto* cam = camObj->GetComponent<Camera>()) cam->setEnabled(!on);
}

void ReplayControls::WatchReplay() {
  // A replay held by the player comes before the recorder's last race. The shared pointer keeps it
  // alive while the retry replaces the current race.
  std::shared_ptr<const Replay> replay;
  if (const ReplayPlayer* p = ReplayPlayer::Instance(); p && p->replay()) replay = p->shared();
  else if (const ReplayRecorder* r = ReplayRecorder::Instance()) replay = r->lastFinishedShared();
  if (!replay) return;
  // Queued before RetryRace, so that it is already waiting when the race starts again.
  ReplayPlayer::Queue(replay);
  if (auto* option = Engine::Current().FindObjectOfType<FinishRaceOption>(true)) option->RetryRace();
}

}  // namespace tq
