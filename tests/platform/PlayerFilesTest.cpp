/*
 * Puts the code that stores settings and analytics in front of hostile or failing file systems:
 * planted links, a full disk, pipes, oversized and broken files, and a size limit from the system.
 * Most tests work in a temporary directory of their own and judge by the files left there and by
 * the captured log. The size-limit test runs in a forked child, because the limit and the signal
 * handlers it needs apply to a whole process.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/analytics/Analytics.h"
#include "platform/app/Application.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/PlayerFiles.h"
#include "platform/log/Log.h"
#include "platform/settings/SettingsStore.h"
#include "support/TempDir.h"

using namespace tq;
namespace fs = std::filesystem;

namespace {

// Calling rfind with position 0 makes this a prefix test: "settings.json.corrupt-1" counts, a name
// with that text further in does not.
int AsideCount(const fs::path& dir, const std::string& name) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(name + ".corrupt-", 0) == 0) ++n;
  return n;
}

TEST(PlayerFiles, PlantedLinksAreNeverWrittenThrough) {
  TempDir dir;
  const fs::path victim = dir.path() / "victim.txt";
  std::ofstream(victim) << "keep me";

  // The atomic write's temporary name.
  const fs::path store = dir.path() / "settings.json";
  // Opening this name for writing in the ordinary way would follow the link and overwrite the
  // victim. The save must succeed all the same, and leave a regular file behind.
  fs::create_symlink(victim, dir.path() / "settings.json.tmp");
  SettingsStore s(store);
  s.SetInt("SavedCash", 7);
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(FileContents(victim), "keep me");
  // A second store reads the value back from disk, not from the first one's memory.
  EXPECT_EQ(SettingsStore(store).GetInt("SavedCash", 0), 7);
  EXPECT_FALSE(fs::is_symlink(store));

  // The analytics file itself.
  const fs::path events = dir.path() / "analytics.jsonl";
  fs::create_symlink(victim, events);
  LogCapture log;
  Log::SetEcho(false);
  FileAnalytics analytics(events);
  // The link stands where the log file itself belongs, so here the event is dropped with a warning
  // rather than written.
  analytics.LogEvent("RaceMode", {{"Start", std::string("Track0")}});
  Log::SetEcho(true);
  EXPECT_EQ(FileContents(victim), "keep me");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Analytics: event lost"));
}

TEST(PlayerFiles, AnalyticsReportsAFullDiskAndStaysBounded) {
  LogCapture log;
  Log::SetEcho(false);
  // On Linux this device accepts being opened but fails each write with "No space left on device".
  FileAnalytics full("/dev/full");
  full.LogEvent("RaceMode", {{"Win", std::string("Track0")}});
  full.LogEvent("RaceMode", {{"Win", std::string("Track1")}});
  EXPECT_EQ(log.Count("Analytics: event lost"), 1);  // once per run of failures
  EXPECT_TRUE(log.Contains("No space left on device"));
  Log::SetEcho(true);

  TempDir dir;
  const fs::path file = dir.path() / "analytics.jsonl";
  FileAnalytics analytics(file);
  // At the limit the older events go to a ".1" file, so the two together stay within 4000 bytes.
  analytics.maxFileBytes = 2000;
  for (int i = 0; i < 200; ++i) analytics.LogEvent("RaceMode", {{"Start", "Track" + std::to_string(i)}});
  EXPECT_LE(fs::file_size(file), 2000u);
  EXPECT_LE(fs::file_size(fs::path(file.string() + ".1")), 2000u);
  EXPECT_NE(FileContents(file).find("Track199"), std::string::npos);  // the newest are kept
  // Moving a full file along is routine and must not look like setting a corrupt one aside.
  EXPECT_EQ(AsideCount(dir.path(), "analytics.jsonl"), 0);
}

TEST(PlayerFiles, ReadsAreBoundedAndTakeRegularFilesOnly) {
  TempDir dir;
  const fs::path small = dir.path() / "small.json";
  std::ofstream(small) << "{}";
  const fs::path big = dir.path() / "big.json";
  std::ofstream(big) << std::string(5000, ' ');
  const fs::path fifo = dir.path() / "fifo.json";
  // A pipe without a writer would block a plain open for reading and hang the test here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    fs::path file;
    ReadStatus status;
  } cases[] = {
      {small, ReadStatus::Ok},          {big, ReadStatus::TooLarge},
      {fifo, ReadStatus::Failed},  // must not wait for a writer
      {dir.path(), ReadStatus::Failed}, {dir.path() / "none.json", ReadStatus::Missing},
  };
  for (const Case& c : cases) {
    const FileText r = ReadFileBounded(c.file, 4096);
    EXPECT_EQ(r.status, c.status) << c.file;
    // An error text is present exactly when the read did not succeed.
    EXPECT_EQ(r.status == ReadStatus::Ok, r.error.empty()) << c.file;
  }
  EXPECT_EQ(ReadFileBounded(small, 4096).text, "{}");
}

TEST(PlayerFiles, AsideCopiesNeverReplaceEachOther) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.json";
  // Several within the same second, as at a quick restart.
  LogCapture log;
  Log::SetEcho(false);
  for (int i = 0; i < 3; ++i) {
    std::ofstream(file) << "{broken " << i;
    // Constructing the store is enough to move the unreadable file aside, so its name is free
    // again for the next round.
    SettingsStore s(file);
    EXPECT_FALSE(fs::exists(file));
  }
  Log::SetEcho(true);
  EXPECT_EQ(AsideCount(dir.path(), "settings.json"), 3);
  // Comparing contents as well as the count shows that no copy was overwritten by a later one.
  std::set<std::string> kept;
  for (const auto& e : fs::directory_iterator(dir.path())) kept.insert(FileContents(e.path()));
  EXPECT_EQ(kept, (std::set<std::string>{"{broken 0", "{broken 1", "{broken 2"}));
}

TEST(PlayerFiles, FileSizeLimitFailsTheSaveInsteadOfKillingTheGame) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.json";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    LogCapture log;
    Log::SetEcho(false);
    // By default the signal for exceeding the size limit ends the process, so the handlers must be
    // in place before the save.
    Application::InstallSignalHandlers();
    const rlimit limit{512, 512};
    setrlimit(RLIMIT_FSIZE, &limit);
    SettingsStore s(file);
    // The key names alone come to 1090 bytes, more than double the 512 allowed.
    for (int k = 0; k < 200; ++k) s.SetInt("Key" + std::to_string(k), k);
    // The child reports through its exit code and leaves by _exit, which skips the exit handlers
    // and stream flushing inherited from the test process.
    const bool saved = s.Save();
    // 0: the save failed and said why.
    _exit(!saved && log.Contains(LogLevel::Error, "File too large") ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Separates a child killed by a signal from one that ended by itself with a failure code.
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // A failed save must leave neither a half-written settings file nor its temporary.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(dir.path() / "settings.json.tmp"));
}

}  // namespace
