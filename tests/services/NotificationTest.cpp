/*
 * Simulates starts of the app and checks which reminders remain in the notification file. StartApp
 * builds a Harness on a given data directory, lets the manager refresh the reminder and tears
 * everything down again, so the file is what carries over from one start to the next. Stored then
 * reads the file through a separate service object. Together they show that a start replaces the
 * old reminder, and that a disabled setting or a failed scheduling leaves a pending one in place.
 */
#include <gtest/gtest.h>

#include "platform/service_hub/ServiceHub.h"
#include "services/NotificationManager.h"
#include "support/ServiceTestUtil.h"
#include "support/TempDir.h"

using namespace tq;
using namespace tq::testutil;
using namespace std::chrono;

namespace {

// One start of the app: the manager refreshes the reminder as the loader does.
void StartApp(const std::filesystem::path& dir, std::int64_t enabled,
              std::function<void(FileNotificationService&)> before = nullptr) {
  Engine::Config cfg;
  cfg.dataDir = dir;
  Harness h(cfg);
  auto* config = ServiceHub::Get().SetRemoteConfig(std::make_unique<FixedRemoteConfig>());
  config->values["notification_enabled"] = enabled;
  auto& service = dynamic_cast<FileNotificationService&>(ServiceHub::Get().notifications());
  // The hook runs before the manager exists, so a test can make the service fail for the whole
  // refresh.
  if (before) before(service);
  auto* m = SceneObject::Create("NotificationManager")->AddComponent<NotificationManager>();
  // The manager gets one frame to start before it is asked for the reminder, as the Instance check
  // below expects.
  h.RunFrames(1);
  ASSERT_EQ(NotificationManager::Instance(), m);
  m->CreateNotifaction();
}

// Uses the same id and name as the channel the manager registers, so entries made by hand here
// belong to that channel.
NotificationChannel Channel() {
  NotificationChannel c;
  c.id = "channel_id";
  c.name = "Default Channel";
  return c;
}

// Opens the file afresh, so the result shows what was really saved and not what a running service
// holds in memory.
std::vector<FileNotificationService::Entry> Stored(const std::filesystem::path& dir) {
  FileNotificationService s(dir / "notifications.json");
  return s.entries();
}

TEST(NotificationManagerTest, OneReminderTwoDaysAfterTheLastStart) {
  TempDir dir;
  StartApp(dir.path(), 1);
  // The second start must replace the reminder of the first. Adding to it would leave two entries.
  StartApp(dir.path(), 1);
  const auto entries = Stored(dir.path());
  ASSERT_EQ(entries.size(), 1u);
  const auto& n = entries[0].notification;
  EXPECT_EQ(n.title, "Ready, Steady, Go!");
  EXPECT_EQ(n.text, "Play Torquella.");
  EXPECT_EQ(n.smallIcon, "icon_0");
  EXPECT_EQ(n.largeIcon, "icon_1");
  EXPECT_EQ(entries[0].channelId, "channel_id");
  const auto due = system_clock::now() + hours(48);
  // The due time is worked out after the start, a little later than the manager did it, so a
  // difference of under five seconds is accepted.
  EXPECT_LT(std::abs(duration_cast<seconds>(n.fireTime - due).count()), 5);
  FileNotificationService s(dir.path() / "notifications.json");
  ASSERT_EQ(s.channels().size(), 1u);
  EXPECT_EQ(s.channels()[0].name, "Default Channel");
  EXPECT_EQ(s.channels()[0].description, "Generic notifications");
  EXPECT_EQ(s.channels()[0].importance, NotificationImportance::Default);
}

TEST(NotificationManagerTest, DisabledLeavesEverythingAsItWas) {
  TempDir dir;
  StartApp(dir.path(), 1);
  const auto first = Stored(dir.path());
  StartApp(dir.path(), 0);
  const auto after = Stored(dir.path());
  ASSERT_EQ(after.size(), 1u);
  // An equal id shows that the entry is the same one and was not cancelled and scheduled again.
  EXPECT_EQ(after[0].id, first[0].id);
}

TEST(NotificationManagerTest, ShownNotificationIsRemovedAndFailedSchedulingKeepsTheOldOne) {
  TempDir dir;
  {
    // A reminder from long ago, already shown in the tray.
    FileNotificationService s(dir.path() / "notifications.json");
    s.RegisterNotificationChannel(Channel());
    LocalNotification old;
    old.title = "old";
    // A time in the past makes the service report the notification as delivered, with no need to
    // wait for it.
    old.fireTime = system_clock::now() - hours(1);
    const int id = s.SendNotification(old, "channel_id");
    EXPECT_EQ(s.CheckScheduledNotificationStatus(id), NotificationStatus::Delivered);
    // No notification was sent under this number, so the service must answer Unknown and not guess
    // a state.
    EXPECT_EQ(s.CheckScheduledNotificationStatus(id + 100), NotificationStatus::Unknown);
    LocalNotification pending;
    pending.title = "pending";
    // Still five hours away, so this entry counts as scheduled when the next start looks at it.
    pending.fireTime = system_clock::now() + hours(5);
    s.SendNotification(pending, "channel_id");
  }
  // Scheduling fails: the displayed one is cleared, the pending one stays.
  StartApp(dir.path(), 1, [](FileNotificationService& s) { s.failScheduling = true; });
  auto entries = Stored(dir.path());
  // Of the two entries one is left: the delivered one was cleared, although the new reminder could
  // not be scheduled.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].notification.title, "pending");
  // With scheduling working again, the new reminder takes the place of the pending one, so the
  // count stays at one.
  StartApp(dir.path(), 1);
  entries = Stored(dir.path());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].notification.title, "Ready, Steady, Go!");
}

TEST(NotificationServiceTest, UnavailableServiceAnswersSo) {
  FileNotificationService s({});
  s.available = false;
  s.RegisterNotificationChannel(Channel());
  // An id of -1 means that nothing was scheduled.
  EXPECT_EQ(s.SendNotification({}, "channel_id"), -1);
  EXPECT_EQ(s.CheckScheduledNotificationStatus(1), NotificationStatus::Unavailable);
}

}  // namespace
