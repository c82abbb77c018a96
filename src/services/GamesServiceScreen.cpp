/*
 * Draws the achievements, leaderboard and review screens whose open or closed state lives in the
 * desktop services. Awake builds both panels hidden; Update then shows or hides them each frame by
 * what the services report, and rewrites the text while a games screen is open. The buttons only
 * tell a service to close, and the following Update hides the panel. closeButton reads the same
 * service state, not the panels.
 */
#include "services/GamesServiceScreen.h"

#include <sstream>

#include "front_end/UiKit.h"
#include "game_data/BestTimes.h"
#include "game_data/DataManager.h"
#include "game_data/ModeRace.h"
#include "game_data/StoreKeys.h"
#include "platform/games/GamesService.h"
#include "platform/review/ReviewService.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIFocusScope.h"
#include "services/GamesServiceIds.h"
#include "services/WorldLeaderboard.h"
#include "vehicle/CarTemplates.h"

namespace tq {

namespace {
// Null when the hub holds another implementation, so callers check the result; the panels then
// stay hidden.
LocalGamesService* HouseGames() { return dynamic_cast<LocalGamesService*>(&ServiceHub::Get().games()); }
DialogReviewService* Review() { return dynamic_cast<DialogReviewService*>(&ServiceHub::Get().review()); }

// The game's achievements as the player reads them; their identifiers are
// settings of the build.
struct AchievementName {
  const char* idSetting;
  const char* name;
  const char* how;
};
constexpr AchievementName kAchievementNames[] = {
    {"achievement_race_mode_completed", "Race champion", "Win the last track in race mode."},
    {"achievement_time_mode_completed", "Beat the clock", "Win the last track in time trial."},
};

// An achievement the service has no entry for counts as 0 and reads "locked". Percentages are cut,
// not rounded: 99.9 shows as "99%", and "UNLOCKED" needs 100 or more.
std::string AchievementsText(const LocalGamesService& g) {
  std::ostringstream text;
  for (const AchievementName& a : kAchievementNames) {
    const auto it = g.achievements().find(ServiceHub::Get().build().Get(a.idSetting));
    const double percent = it == g.achievements().end() ? 0.0 : it->second;
    text << a.name << ":  "
         << (percent >= 100.0 ? std::string("UNLOCKED")
             : percent > 0.0  ? std::to_string(static_cast<int>(percent)) + "%"
                              : std::string("locked"))
         << "\n"
         << a.how << "\n\n";
  }
  return text.str();
}

// The world leaderboard of the track: the top rows and the player's own.
std::string WorldText(const WorldLeaderboard& w) {
  constexpr std::size_t kTopShown = 7;
  const WorldLeaderboard::Board& b = w.board();
  std::ostringstream text;
  const auto line = [&](const WorldLeaderboard::Row& r) {
    text << r.rank << ".  " << r.name << "   " << BestTimes::Format(r.ms) << "   " << CarDisplayName(r.car)
         << (r.player == w.playerId() ? "   (you)" : "") << "\n";
  };
  if (b.top.empty()) text << "No time on this track yet: win a time trial to be the first.\n";
  bool mineShown = false;
  for (std::size_t i = 0; i < b.top.size() && i < kTopShown; ++i) {
    line(b.top[i]);
    // Only rows that were printed count. A player in ninth place of b.top is beyond kTopShown, so
    // the flag stays false and the loop below can add the row.
    mineShown = mineShown || b.top[i].player == w.playerId();
  }
  // A player at rank 3 is already marked "(you)" above and is not repeated; one at rank 12 comes
  // after a "..." line, provided b.around holds that row.
  for (const WorldLeaderboard::Row& r : b.around)
    if (r.player == w.playerId() && !mineShown) {
      text << "...\n";
      line(r);
    }
  return text.str();
}

// Used while there is no world board to show. The two figures have different sources: the first is
// the score posted to the service, the second the stored count, which also grows while the player
// is signed out.
std::string LeaderboardText(const LocalGamesService& g) {
  std::ostringstream text;
  const auto it = g.bestScores().find(GamesServiceIds::leaderboard_score);
  if (it == g.bestScores().end()) text << "No score posted yet: sign in, then win a race.\n";
  else text << "1.  " << g.playerName() << "   " << it->second << (it->second == 1 ? " win" : " wins") << "\n";
  text << "\nRaces and time trials won on this computer: " << store_keys::kRaceWon.Get();
  return text.str();
}
}  // namespace

void GamesServiceScreen::Awake() {
  // The panels are built once here and have to outlive scene changes.
  sceneObject()->DontDestroyOnLoad();
  SceneObject* root = sceneObject();
  // An existing canvas is reused with its own order. The 150 is lower than the 200 HouseAdScreen
  // gives its canvas.
  if (!root->GetComponent<UICanvas>()) root->AddComponent<UICanvas>()->sortOrder = 150;

  SceneObject* panel = ui::Fill(root, "GamesScreen", Color(0.08f, 0.3f, 0.12f, 1.f), 60.f);
  title_ = ui::Text(panel, "Title", "", 56.f, {0.5f, 1.f}, {0.f, -20.f}, {1000.f, 90.f});
  body_ = ui::Text(panel, "Body", "", 32.f, {0.5f, 0.5f}, {0.f, -20.f}, {1000.f, 420.f});
  close_ = ui::Button(panel, "CloseButton", "Close", {0.5f, 0.f}, {0.f, 20.f}, {260.f, 80.f}, [] {
    if (LocalGamesService* g = HouseGames()) g->CloseScreen();
  });
  // Each screen is the only one the keys reach; the back key closes it.
  auto closable = [](SceneObject* screen, UIButton* close, int layer) {
    auto* scope = screen->AddComponent<UIFocusScope>();
    scope->firstFocus = Ref<UIButton>(close);
    scope->backButton = Ref<UIButton>(close);
    scope->layer = layer;
  };
  // Layer 0 here and 1 for the review dialog keep the two scopes apart when both are up.
  closable(panel, close_.get(), 0);
  panel->SetActive(false);
  panel_ = panel;

  SceneObject* review =
      ui::Box(root, "ReviewDialog", Color(0.15f, 0.15f, 0.2f, 1.f), {0.5f, 0.5f}, {0.f, 0.f}, {760.f, 420.f});
  ui::Text(review, "Title", "Enjoying Torquella? Rate it!", 44.f, {0.5f, 1.f}, {0.f, -30.f}, {700.f, 80.f});
  // Star 3 sits in the middle: the offsets run from -240 to 240 in steps of 120, which leaves 20
  // between buttons 100 wide. The lambda copies the number, since the loop variable is gone by the
  // time of a press.
  for (int stars = 1; stars <= 5; ++stars)
    ui::Button(review, "Star" + std::to_string(stars), std::to_string(stars), {0.5f, 0.5f},
               {static_cast<float>(stars - 3) * 120.f, 0.f}, {100.f, 100.f}, [stars] {
                 if (DialogReviewService* r = Review()) r->CloseDialog(stars);
               });
  reviewClose_ = ui::Button(review, "CloseButton", "Not now", {0.5f, 0.f}, {0.f, 30.f}, {260.f, 80.f}, [] {
    // 0 lies outside the 1 to 5 of the star buttons and stands for closing without a rating.
    if (DialogReviewService* r = Review()) r->CloseDialog(0);
  });
  closable(review, reviewClose_.get(), 1);
  review->SetActive(false);
  review_ = review;
}

void GamesServiceScreen::Update() {
  LocalGamesService* g = HouseGames();
  const auto kind = g ? g->screen() : LocalGamesService::ScreenKind::None;
  if (SceneObject* p = panel_.get()) p->SetActive(kind != LocalGamesService::ScreenKind::None);
  if (kind != LocalGamesService::ScreenKind::None && title_ && body_) {
    const bool achievements = kind == LocalGamesService::ScreenKind::Achievements;
    WorldLeaderboard* world = WorldLeaderboard::Instance();
    // Worked out anew each frame, so the text changes from the local board to the world one as
    // soon as the board has a track of 0 or more.
    const bool worldBoard = !achievements && world && world->board().track >= 0;
    // The comparison with shown_ limits this to one fetch per opening; without it a request would
    // go out every frame.
    if (!achievements && kind != shown_ && world) {
      // Opened: the world's times of the track played last.
      const DataManager* data = DataManager::Instance();
      world->Fetch(ModeValue(ModeRace::Time), data ? data->actualTrack : 0);
    }
    // Tracks count from 0 in the data and from 1 on screen: track 0 is titled "track 1".
    title_->text = achievements ? "Achievements"
                   : worldBoard ? "World leaderboard: time trial, track " + std::to_string(world->board().track + 1)
                                : "Leaderboard: most wins";
    body_->text = achievements ? AchievementsText(*g) : worldBoard ? WorldText(*world) : LeaderboardText(*g);
  }
  // Must come after the comparison above, or an opening would go unnoticed.
  shown_ = kind;
  DialogReviewService* r = Review();
  if (SceneObject* o = review_.get()) o->SetActive(r && r->dialogShown());
}

UIButton* GamesServiceScreen::closeButton() const {
  // The dialog is asked about first because its focus layer is the higher one.
  if (DialogReviewService* r = Review(); r && r->dialogShown()) return reviewClose_.get();
  if (LocalGamesService* g = HouseGames(); g && g->screen() != LocalGamesService::ScreenKind::None) return close_.get();
  return nullptr;
}

}  // namespace tq
