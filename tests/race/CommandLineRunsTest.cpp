// Runs of the game from the command line that nobody watches: each ends by
// itself with its result or a clear refusal, in a fresh data directory too.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A replay sent by another player, played where the game has never run:
// no consent question waits for an answer that cannot come. (--frames only
// bounds a run that would otherwise wait for ever.)
TEST(CommandLineRuns, HeadlessReplayInANewDataDirectoryPlaysWithoutConsent) {
  TempDir recording;
  const GameRun raced = RunGame("--mode time --track 0 --car 0 --autoplay --quit-after-race", recording);
  ASSERT_EQ(raced.status, 0) << raced.log;
  fs::path file;
  for (const auto& e : fs::directory_iterator(recording.path() / "replays"))
    if (e.path().filename().string().rfind("best-", 0) != 0) file = e.path();
  ASSERT_FALSE(file.empty());

  TempDir fresh;
  const GameRun watched = RunGame("--replay '" + file.string() + "' --frames 20000", fresh);
  EXPECT_EQ(watched.status, 0) << watched.log;
  EXPECT_NE(watched.out.find("\"mode\":\"time\""), std::string::npos) << watched.log;
  EXPECT_NE(watched.log.find("Replay: finished as recorded"), std::string::npos) << watched.log;
  EXPECT_NE(watched.log.find("Consent not asked"), std::string::npos) << watched.log;
}

// A free ride has no finish to quit after: refused at once, not run for ever.
TEST(CommandLineRuns, QuitAfterRaceOfAFreeRideIsRefused) {
  TempDir dir;
  const GameRun r = RunGame("--mode free --track 0 --car 0 --autoplay --quit-after-race --frames 600", dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.log.find("a free ride has none; stop it with --frames N"), std::string::npos) << r.log;
}

}  // namespace
