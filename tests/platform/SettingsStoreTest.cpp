/*
 * Checks that the settings store keeps integers across instances, copes with damaged files and
 * never leaves a half-written one. Most tests work on a settings.json in their own temporary
 * directory and judge the result by opening a second SettingsStore on it, so they see what reached
 * the disk and not what the first one holds in memory. The crash test instead kills a forked child
 * in the middle of its saves and parses the file directly.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/files/PlayerFiles.h"
#include "platform/log/Log.h"
#include "platform/settings/SettingsStore.h"
#include "platform/testing/Harness.h"
#include "support/TempDir.h"

using namespace tq;
namespace fs = std::filesystem;

namespace {

TEST(SettingsStore, DefaultsWritesAndReload) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.json";
  {
    SettingsStore s(file);
    EXPECT_EQ(s.GetInt("SavedCash", 0), 0);
    EXPECT_EQ(s.GetInt("SoundOn", 1), 1);
    s.SetInt("SavedCash", 250);
    s.SetInt("savedcash", -7);  // keys are case-sensitive
    s.SetInt("Max", 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
    // written as one negated int literal.
    s.SetInt("Min", -2147483647 - 1);
    EXPECT_EQ(s.GetInt("SavedCash", 0), 250);  // in memory at once
    // SetInt changes memory only; the file first appears with Save.
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(s.Save());
  }
  SettingsStore again(file);
  EXPECT_EQ(again.GetInt("SavedCash", 0), 250);
  EXPECT_EQ(again.GetInt("savedcash", 0), -7);
  EXPECT_EQ(again.GetInt("Max", 0), 2147483647);
  EXPECT_EQ(again.GetInt("Min", 0), -2147483647 - 1);
  EXPECT_EQ(again.GetInt("Missing", 5), 5);
}

TEST(SettingsStore, BadFilesAreKeptAsideAndReported) {
  struct Case {
    std::string body;
    bool unreadable;  // nothing can be read: the file itself goes aside
    int carLock;      // a good entry beside the bad one survives
  } cases[] = {
      {"{\"SavedCash\": 10", true, 0},
      {"[1,2,3]", true, 0},
      {"\x01\x02garbage", true, 0},
      {"{\"SavedCash\": \"ten\", \"CarLock1\": 1}", false, 1},
      {"{\"SavedCash\": 99999999999, \"CarLock1\": 1}", false, 1},
      {"{\"SavedCash\": 18446744073709551615, \"CarLock1\": 1}", false, 1},
      {"{\"SavedCash\": 2.5, \"CarLock1\": 1}", false, 1},
      // Far larger than any store: not read into memory at all.
      {"{\"CarLock1\": 1, \"x\": \"" + std::string(kMaxPlayerFileBytes, 'x') + "\"}", true, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.json";
    std::ofstream(file) << c.body;
    LogCapture log;
    // Keeps the expected errors off the console; `log` still captures them for the check below.
    Log::SetEcho(false);
    SettingsStore s(file);
    Log::SetEcho(true);
    SCOPED_TRACE(c.body.substr(0, 60));
    // The bad entry counts as absent, so the caller's default comes back.
    EXPECT_EQ(s.GetInt("SavedCash", 0), 0);
    EXPECT_EQ(s.GetInt("CarLock1", 0), c.carLock);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SavedCash") || log.Contains(LogLevel::Error, "unreadable"));
    // An unreadable file is moved away, while one with a single bad entry stays in place and only
    // a copy goes aside.
    EXPECT_EQ(fs::exists(file), !c.unreadable);
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().find("settings.json.corrupt-") == 0) {
        ++aside;
        EXPECT_EQ(FileContents(entry.path()), c.body);  // the player's file is kept as it was
      }
    EXPECT_EQ(aside, 1);
    s.SetInt("SavedCash", 3);
    EXPECT_TRUE(s.Save());
    SettingsStore reread(file);
    EXPECT_EQ(reread.GetInt("SavedCash", 0), 3);
    EXPECT_EQ(reread.GetInt("CarLock1", 0), c.carLock);
  }
}

TEST(SettingsStore, KillDuringSaveLoopNeverTearsTheFile) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.json";
  for (int round = 0; round < 12; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child never leaves this block: it saves until it is killed, so it cannot run the
    // parent's checks.
    if (pid == 0) {
      Log::SetEcho(false);
      SettingsStore s(file);
      // Large enough that a write takes a while; every save is a full, consistent store.
      for (int i = 0;; ++i) {
        // Every key carries the same number within one save, so a mix of two saves would show as a
        // key that differs from Generation.
        for (int k = 0; k < 400; ++k) s.SetInt("Key" + std::to_string(k), i);
        s.SetInt("Generation", i);
        s.Save();
      }
    }
    // From 15 ms up to 92 ms, so that the kills land at different points of the save loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + 7 * round));
    kill(pid, SIGKILL);
    int status = 0;
    // Reaps the child and makes sure it has stopped writing before the file is read.
    waitpid(pid, &status, 0);
    if (!fs::exists(file)) continue;  // killed before the first rename
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The last argument turns exceptions off, so a torn file comes back as discarded.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "torn file in round " << round;
    const int gen = doc.at("Generation").get<int>();
    for (int k = 0; k < 400; ++k) ASSERT_EQ(doc.at("Key" + std::to_string(k)).get<int>(), gen);
  }
}

TEST(SettingsStore, SavedOnFocusLossAndShutdown) {
  TempDir dir;
  {
    Engine::Config config;
    config.dataDir = dir.path();
    Harness h(config);
    Settings::SetInt("A", 1);
    h.engine().SetFocus(false);
    // Read while the engine is still running, so only the focus loss can have written it.
    EXPECT_EQ(SettingsStore(dir.path() / "settings.json").GetInt("A", 0), 1);
    // Saved by nothing but the Harness going away at the end of this block.
    Settings::SetInt("A", 2);
  }
  EXPECT_EQ(SettingsStore(dir.path() / "settings.json").GetInt("A", 0), 2);
}

}  // namespace
