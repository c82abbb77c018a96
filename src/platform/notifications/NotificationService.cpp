#include "platform/notifications/NotificationService.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/files/AtomicFile.h"
#include "platform/log/Log.h"

namespace tq {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
std::int64_t ToSeconds(LocalNotification::TimePoint t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}
LocalNotification::TimePoint FromSeconds(std::int64_t s) {
  return LocalNotification::TimePoint(std::chrono::seconds(s));
}
}  // namespace

FileNotificationService::FileNotificationService(fs::path file) : file_(std::move(file)) { Load(); }

void FileNotificationService::Load() {
  if (file_.empty()) return;
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const auto doc = json::parse(ss.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Warning("Notifications: " + file_.string() + " is unreadable; starting with none");
    return;
  }
  try {
    nextId_ = std::max(1, doc.value("next_id", 1));
    for (const auto& c : doc.value("channels", json::array())) {
      NotificationChannel ch;
      ch.id = c.value("id", "");
      ch.name = c.value("name", "");
      ch.description = c.value("description", "");
      ch.importance = static_cast<NotificationImportance>(c.value("importance", 3));
      if (!ch.id.empty()) channels_.push_back(ch);
    }
    for (const auto& n : doc.value("notifications", json::array())) {
      Entry e;
      e.id = n.value("id", 0);
      e.channelId = n.value("channel", "");
      e.notification.title = n.value("title", "");
      e.notification.text = n.value("text", "");
      e.notification.smallIcon = n.value("small_icon", "");
      e.notification.largeIcon = n.value("large_icon", "");
      e.notification.fireTime = FromSeconds(n.value("fire_time", std::int64_t{0}));
      e.displayed = n.value("displayed", false);
      if (e.id > 0) entries_.push_back(e);
      nextId_ = std::max(nextId_, e.id + 1);
    }
  } catch (const json::exception& ex) {
    Log::Warning(std::string("Notifications: bad entry in ") + file_.string() + " (" + ex.what() + ")");
  }
}

void FileNotificationService::Save() const {
  if (file_.empty()) return;
  json doc;
  doc["next_id"] = nextId_;
  doc["channels"] = json::array();
  for (const auto& c : channels_)
    doc["channels"].push_back({{"id", c.id},
                               {"name", c.name},
                               {"description", c.description},
                               {"importance", static_cast<int>(c.importance)}});
  doc["notifications"] = json::array();
  for (const auto& e : entries_)
    doc["notifications"].push_back({{"id", e.id},
                                    {"channel", e.channelId},
                                    {"title", e.notification.title},
                                    {"text", e.notification.text},
                                    {"small_icon", e.notification.smallIcon},
                                    {"large_icon", e.notification.largeIcon},
                                    {"fire_time", ToSeconds(e.notification.fireTime)},
                                    {"displayed", e.displayed}});
  std::string error;
  const std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  if (!WriteFileAtomically(file_, text, error)) Log::Warning("Notifications: " + error);
}

void FileNotificationService::RegisterNotificationChannel(const NotificationChannel& channel) {
  if (!available) return;
  auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
  if (it != channels_.end()) *it = channel;
  else channels_.push_back(channel);
  Save();
}

int FileNotificationService::SendNotification(const LocalNotification& n, const std::string& channelId) {
  if (!available || failScheduling) return -1;
  const bool known = std::any_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channelId; });
  if (!known) {
    Log::Warning("Notifications: no channel '" + channelId + "'");
    return -1;
  }
  Entry e;
  e.id = nextId_++;
  e.channelId = channelId;
  e.notification = n;
  entries_.push_back(e);
  Save();
  return e.id;
}

NotificationStatus FileNotificationService::CheckScheduledNotificationStatus(int id) {
  if (!available) return NotificationStatus::Unavailable;
  Deliver();
  for (const auto& e : entries_)
    if (e.id == id) return e.displayed ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
  return NotificationStatus::Unknown;
}

void FileNotificationService::CancelAllDisplayedNotifications() {
  if (!available) return;
  Deliver();
  const auto before = entries_.size();
  std::erase_if(entries_, [](const Entry& e) { return e.displayed; });
  if (entries_.size() != before) Save();
}

void FileNotificationService::CancelAllNotifications() {
  if (!available) return;
  if (entries_.empty()) return;
  entries_.clear();
  Save();
}

void FileNotificationService::Deliver() {
  const auto t = now();
  bool changed = false;
  for (auto& e : entries_)
    if (!e.displayed && e.notification.fireTime <= t) {
      e.displayed = true;
      changed = true;
      Log::Info("Notification: " + e.notification.title + " " + e.notification.text);
    }
  if (changed) Save();
}

void FileNotificationService::Tick() {
  if (available) Deliver();
}

}  // namespace tq
