#pragma once
// Draws the desktop games service's achievements and leaderboard screens
// and the desktop review dialog (each with its close control).

#include "platform/games/GamesService.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"

namespace tq {

class GamesServiceScreen : public Component {
 public:
  void Awake() override;
  void Update() override;

  // The close control of the screen or dialog on show (null if none).
  UIButton* closeButton() const;

 private:
  Ref<SceneObject> panel_, review_;
  Ref<UIText> title_, body_;
  Ref<UIButton> close_, reviewClose_;
  LocalGamesService::ScreenKind shown_ = LocalGamesService::ScreenKind::None;
};

}  // namespace tq
