// The games service's file, whatever it holds: loaded, written with new
// progress, and read back the same.

#include <memory>

#include "FuzzSupport.h"
#include "platform/games/GamesService.h"
#include "platform/service_hub/MainThreadQueue.h"

using namespace tq;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::Scratch() / "games.json";
  fuzz::WriteFile(file, data, size);
  {
    // The inner scope destroys both services and the queue before the folder they work in is
    // cleared.
    auto queue = std::make_shared<MainThreadQueue>();
    LocalGamesService games(queue, file);
    games.Authenticate(nullptr);
    queue->Drain();
    games.ReportProgress("achievement", 100.0, nullptr);
    games.ReportScore(7, "leaderboard", nullptr);
    queue->Drain();
    // The first service is still alive here, so its new progress must already be on disk and
    // cannot wait for its destructor. Scores are compared in full, achievements by number only.
    const LocalGamesService again(queue, file);
    if (again.bestScores() != games.bestScores()) fuzz::Fail("the scores read back different");
    if (again.achievements().size() != games.achievements().size()) fuzz::Fail("achievements lost");
  }
  fuzz::ClearScratch();
  return 0;
}
