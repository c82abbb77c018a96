#include "services/GamesServiceScreen.h"

#include <sstream>

#include "platform/games/GamesService.h"
#include "platform/review/ReviewService.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/ui/UICanvas.h"
#include "services/ScreenParts.h"

namespace tq {

using namespace screens;

namespace {
LocalGamesService* HouseGames() { return dynamic_cast<LocalGamesService*>(&ServiceHub::Get().games()); }
DialogReviewService* Review() { return dynamic_cast<DialogReviewService*>(&ServiceHub::Get().review()); }
}  // namespace

void GamesServiceScreen::Awake() {
  sceneObject()->DontDestroyOnLoad();
  SceneObject* root = sceneObject();
  if (!root->GetComponent<UICanvas>()) root->AddComponent<UICanvas>()->sortOrder = 150;

  SceneObject* panel = FullPanel(root, "GamesScreen", Color(0.08f, 0.3f, 0.12f, 0.97f), 60.f);
  title_ = Label(panel, "Title", "", 56.f, {0.5f, 1.f}, {0.f, -20.f}, {1000.f, 90.f});
  body_ = Label(panel, "Body", "", 32.f, {0.5f, 0.5f}, {0.f, -20.f}, {1000.f, 420.f});
  close_ = Button(panel, "CloseButton", "Close", {0.5f, 0.f}, {0.f, 20.f}, {260.f, 80.f}, [] {
    if (LocalGamesService* g = HouseGames()) g->CloseScreen();
  });
  panel->SetActive(false);
  panel_ = panel;

  SceneObject* review =
      Panel(root, "ReviewDialog", Color(0.15f, 0.15f, 0.2f, 0.97f), {0.5f, 0.5f}, {0.f, 0.f}, {760.f, 420.f});
  Label(review, "Title", "Enjoying Torquella? Rate it!", 44.f, {0.5f, 1.f}, {0.f, -30.f}, {700.f, 80.f});
  for (int stars = 1; stars <= 5; ++stars)
    Button(review, "Star" + std::to_string(stars), std::to_string(stars), {0.5f, 0.5f},
           {static_cast<float>(stars - 3) * 120.f, 0.f}, {100.f, 100.f}, [stars] {
             if (DialogReviewService* r = Review()) r->CloseDialog(stars);
           });
  reviewClose_ = Button(review, "CloseButton", "Not now", {0.5f, 0.f}, {0.f, 30.f}, {260.f, 80.f}, [] {
    if (DialogReviewService* r = Review()) r->CloseDialog(0);
  });
  review->SetActive(false);
  review_ = review;
}

void GamesServiceScreen::Update() {
  LocalGamesService* g = HouseGames();
  const auto kind = g ? g->screen() : LocalGamesService::ScreenKind::None;
  if (SceneObject* p = panel_.get()) p->SetActive(kind != LocalGamesService::ScreenKind::None);
  if (kind != LocalGamesService::ScreenKind::None && title_ && body_) {
    std::ostringstream text;
    if (kind == LocalGamesService::ScreenKind::Achievements) {
      title_->text = "Achievements";
      if (g->achievements().empty()) text << "No achievement unlocked yet.";
      for (const auto& [id, percent] : g->achievements())
        text << id << (percent >= 100.0 ? "  unlocked" : "  " + std::to_string(static_cast<int>(percent)) + "%")
             << "\n";
    } else {
      title_->text = "Leaderboard";
      if (g->bestScores().empty()) text << "No score posted yet.";
      for (const auto& [id, score] : g->bestScores()) text << g->playerName() << "  " << score << "  (" << id << ")\n";
    }
    body_->text = text.str();
  }
  DialogReviewService* r = Review();
  if (SceneObject* o = review_.get()) o->SetActive(r && r->dialogShown());
}

UIButton* GamesServiceScreen::closeButton() const {
  if (DialogReviewService* r = Review(); r && r->dialogShown()) return reviewClose_.get();
  if (LocalGamesService* g = HouseGames(); g && g->screen() != LocalGamesService::ScreenKind::None) return close_.get();
  return nullptr;
}

}  // namespace tq
