/*
 * Schedules the "come back" reminder and replaces the one from an earlier start. CreateNotifaction
 * clears what is displayed, registers the channel and hands over to SendNotification, which first
 * schedules a trial copy and drops the older reminders only once that copy is confirmed.
 */
#include "services/NotificationManager.h"

#include <chrono>

#include "game_data/TuningValues.h"
#include "platform/service_hub/ServiceHub.h"

namespace tq {

namespace {
constexpr const char* kChannelId = "channel_id";

LocalNotification Reminder(LocalNotification::TimePoint fireTime) {
  LocalNotification n;
  n.title = "Ready, Steady, Go!";
  n.text = "Play Torquella.";
  n.smallIcon = "icon_0";
  n.largeIcon = "icon_1";
  n.fireTime = fireTime;
  return n;
}
}  // namespace

// The single instance is claimed before the first frame here, not at creation.
void NotificationManager::Start() { ClaimInstance(this, Survive::Yes); }

void NotificationManager::CreateNotifaction() {
  // With the tuning value off nothing below runs, neither the cancelling nor the scheduling.
  if (!TuningValues::IsEnabled(tuning::kNotificationEnabled)) return;
  NotificationService& service = ServiceHub::Get().notifications();
  service.CancelAllDisplayedNotifications();
  NotificationChannel channel;
  channel.id = kChannelId;
  channel.name = "Default Channel";
  channel.description = "Generic notifications";
  channel.importance = NotificationImportance::Default;
  channel.canBypassDnd = false;
  channel.canShowBadge = false;
  channel.enableLights = false;
  channel.enableVibration = false;
  channel.lockScreenVisibility = LockScreenVisibility::Private;
  // The channel has to be registered before SendNotification posts to its id.
  service.RegisterNotificationChannel(channel);
  SendNotification();
}

void NotificationManager::SendNotification() {
  NotificationService& service = ServiceHub::Get().notifications();
  // Wall-clock time, since the reminder is due 48 hours from now whether or not the game is
  // running.
  const auto fireTime = std::chrono::system_clock::now() + std::chrono::hours(48);
  const LocalNotification n = Reminder(fireTime);
  const int id = service.SendNotification(n, kChannelId);
  // If the trial copy got no id (-1) or is not reported as scheduled, stop before the cancel, so
  // that a failure does not wipe the earlier reminders.
  if (id == -1 || service.CheckScheduledNotificationStatus(id) != NotificationStatus::Scheduled) return;
  // Leaves exactly this start's reminder: the earlier ones go with the test copy.
  service.CancelAllNotifications();
  // The cancel above removed the trial copy too, so the same notification, with the same fire
  // time, is sent once more.
  service.SendNotification(n, kChannelId);
}

}  // namespace tq
