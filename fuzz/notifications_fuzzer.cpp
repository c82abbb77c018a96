// The notifications' file, whatever it holds: loaded, a reminder scheduled
// and checked, and every kept entry read back on the next start.

#include "FuzzSupport.h"
#include "platform/notifications/NotificationService.h"

using namespace tq;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::Scratch() / "notifications.json";
  fuzz::WriteFile(file, data, size);
  {
    FileNotificationService service(file);
    // A fixed clock makes a run depend on the input bytes alone, so a failing input fails again
    // when replayed.
    service.now = [] { return LocalNotification::TimePoint(std::chrono::seconds(1700000000)); };
    service.CancelAllDisplayedNotifications();
    NotificationChannel channel;
    channel.id = "channel_id";
    service.RegisterNotificationChannel(channel);
    LocalNotification reminder;
    reminder.title = "Ready, Steady, Go!";
    // 48 hours are 172,800 seconds, which puts the reminder at 1700172800, ahead of the fixed
    // clock, so the status check below can insist on Scheduled.
    reminder.fireTime = service.now() + std::chrono::hours(48);
    const int id = service.SendNotification(reminder, channel.id);
    if (id <= 0) fuzz::Fail("no identifier for a new reminder");
    // The new reminder is expected at the back of the list. Comparing addresses leaves that one
    // out, so a match on any other entry means an identifier loaded from the file was handed out
    // again.
    for (const auto& e : service.entries())
      if (e.id == id && &e != &service.entries().back()) fuzz::Fail("an identifier given twice");
    if (service.CheckScheduledNotificationStatus(id) != NotificationStatus::Scheduled) fuzz::Fail("not scheduled");
    const FileNotificationService again(file);
    if (again.entries().size() != service.entries().size())
      fuzz::Fail("entries lost between two starts: " + std::to_string(service.entries().size()) + " then " +
                 std::to_string(again.entries().size()));
  }
  fuzz::ClearScratch();
  return 0;
}
