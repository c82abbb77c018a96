/*
 * Checks two kinds of file output, each in a temporary directory: the JSON lines written by
 * FirebaseAnalyticsManager and the report SignalCrashReporter leaves when a process dies of a
 * signal. The analytics test works in-process through a Harness pointed at that directory. The
 * crash test forks, so the signal ends only the child and the parent can read what was left
 * behind.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/crash/CrashReporter.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/testing/Harness.h"
#include "services/FirebaseAnalyticsManager.h"
#include "support/TempDir.h"

using namespace tq;

namespace {

// A missing file gives an empty list, while a line that is not valid JSON makes parse throw and so
// fails the test.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(AnalyticsTest, EventsAndPropertiesAreJsonLinesInTheDataDirectory) {
  TempDir dir;
  Engine::Config cfg;
  cfg.dataDir = dir.path();
  Harness h(cfg);
  auto* first = SceneObject::Create("A")->AddComponent<FirebaseAnalyticsManager>();
  auto* second = SceneObject::Create("B")->AddComponent<FirebaseAnalyticsManager>();
  EXPECT_EQ(FirebaseAnalyticsManager::Instance(), first);
  h.engine().DestroyImmediate(second->sceneObject());  // a duplicate going leaves Instance alone
  EXPECT_EQ(FirebaseAnalyticsManager::Instance(), first);

  first->LogEvent("RaceMode", "Start", "Track9");
  first->LogEvent("rewardMainMenu");
  first->LogEvent("IAP", "BuyCar", "3");
  first->LogEvent("Num", "i", std::int32_t{7});
  first->SetExperimentId("exp-1");
  first->SetAnalyticsCollectionEnabled(false);
  // Dropped, not held back: the file ends with four events and one property, five lines, even
  // though collection is turned on again.
  first->LogEvent("Hidden");
  first->SetAnalyticsCollectionEnabled(true);

  const auto lines = Lines(dir.path() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["event"], "RaceMode");
  EXPECT_EQ(lines[0]["parameters"]["Start"], "Track9");
  EXPECT_EQ(lines[1]["event"], "rewardMainMenu");
  EXPECT_TRUE(lines[1]["parameters"].empty());
  EXPECT_EQ(lines[2]["parameters"]["BuyCar"], "3");
  // Compared as a number, so the integer must not be written as text like "3" above.
  EXPECT_EQ(lines[3]["parameters"]["i"], 7);
  EXPECT_EQ(lines[4]["user_property"], "Experiment_ID");
  EXPECT_EQ(lines[4]["value"], "exp-1");

  h.engine().DestroyImmediate(first->sceneObject());
  EXPECT_EQ(FirebaseAnalyticsManager::Instance(), nullptr);
}

TEST(CrashReporterTest, FatalSignalWritesAReport) {
  TempDir dir;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    SignalCrashReporter reporter(dir.path(), "9.9.9");
    reporter.Start();
    std::raise(SIGSEGV);
    // Should the signal not kill the child, this ends it with a normal exit, which the parent's
    // WIFSIGNALED check rejects, and skips the destructors of the copied TempDir.
    _exit(0);  // not reached
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // The child has to die of the signal itself, so the reporter must not swallow it after writing.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  std::string report;
  // The report's file name is not assumed; with several files only the last one read would be
  // checked.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    std::ifstream in(e.path());
    std::stringstream ss;
    ss << in.rdbuf();
    report = ss.str();
  }
  EXPECT_NE(report.find("version: 9.9.9"), std::string::npos) << report;
  EXPECT_NE(report.find("signal: 11 (SIGSEGV)"), std::string::npos);
  EXPECT_NE(report.find("backtrace:"), std::string::npos);
}

}  // namespace
