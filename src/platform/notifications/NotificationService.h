#pragma once
// Local notifications: channels, notifications scheduled for a fire time,
// status by identifier, cancelling.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tq {

enum class NotificationStatus { Unavailable, Unknown, Scheduled, Delivered };
enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<std::int64_t> vibrationPattern;
  LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

struct LocalNotification {
  using TimePoint = std::chrono::system_clock::time_point;
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  TimePoint fireTime{};
  // Everything else at zero: no repeat, no style, no number, no group.
  std::int64_t repeatIntervalSeconds = 0;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
  // Identifier of the new notification, -1 when it cannot be scheduled.
  virtual int SendNotification(const LocalNotification& n, const std::string& channelId) = 0;
  virtual NotificationStatus CheckScheduledNotificationStatus(int id) = 0;
  virtual void CancelAllDisplayedNotifications() = 0;
  virtual void CancelAllNotifications() = 0;
  virtual void Tick() {}
};

// Desktop notifications kept in a JSON file of the data directory, so a
// reminder scheduled at one start is there at the next. A notification whose
// fire time has come is shown (a log line) and counts as delivered until it
// is cancelled. `available` false answers like a device without the service.
class FileNotificationService : public NotificationService {
 public:
  struct Entry {
    int id = 0;
    std::string channelId;
    LocalNotification notification;
    bool displayed = false;
  };

  explicit FileNotificationService(std::filesystem::path file);
  void RegisterNotificationChannel(const NotificationChannel& channel) override;
  int SendNotification(const LocalNotification& n, const std::string& channelId) override;
  NotificationStatus CheckScheduledNotificationStatus(int id) override;
  void CancelAllDisplayedNotifications() override;
  void CancelAllNotifications() override;
  void Tick() override;  // delivers due notifications

  const std::vector<Entry>& entries() const { return entries_; }
  const std::vector<NotificationChannel>& channels() const { return channels_; }

  bool available = true;
  bool failScheduling = false;
  std::function<LocalNotification::TimePoint()> now = [] { return std::chrono::system_clock::now(); };

 private:
  void Load();
  void Save() const;
  void Deliver();
  int NewId();
  std::filesystem::path file_;
  std::vector<NotificationChannel> channels_;
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

}  // namespace tq
