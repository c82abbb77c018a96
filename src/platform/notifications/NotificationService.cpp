/*
 * Keeps channels and notifications in memory and mirrors them to a JSON file. The constructor
 * loads the file once, and after that each change rewrites it whole through Save. No timer runs
 * here: a notification becomes displayed when Deliver finds its fire time reached, which happens
 * in Tick, in a status query or when displayed ones are cancelled. A channel must be registered
 * before something is sent to it. With available false, these calls change nothing.
 */
#include "platform/notifications/NotificationService.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/files/AtomicFile.h"
#include "platform/files/PlayerFiles.h"
#include "platform/log/Log.h"

namespace tq {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Drops fractions of a second, so a notification read back from the file may come due up to a
// second earlier than it was set.
std::int64_t ToSeconds(LocalNotification::TimePoint t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}
LocalNotification::TimePoint FromSeconds(std::int64_t s) {
  return LocalNotification::TimePoint(std::chrono::seconds(s));
}

// Fire times the clock can hold (a few centuries from 1970).
constexpr std::int64_t kLatestFireSeconds =
    std::chrono::duration_cast<std::chrono::seconds>(LocalNotification::TimePoint::max().time_since_epoch()).count();

// A whole number of the file within [lo, hi], or `missing` when the key is
// not there; nullopt for anything else.
std::optional<std::int64_t> WholeIn(const json& obj, const char* key, std::int64_t lo, std::int64_t hi,
                                    std::optional<std::int64_t> missing) {
  const auto it = obj.find(key);
  if (it == obj.end()) return missing;
  std::int64_t n = 0;
  if (it->is_number_unsigned()) {
    const auto u = it->get<std::uint64_t>();
    // Compared while still unsigned: 18446744073709551615 would turn into -1 in the cast below.
    // The parser stores non-negative whole numbers as unsigned, so negative ones take the next
    // branch, and 3.0 is refused as a float.
    if (u > static_cast<std::uint64_t>(hi)) return std::nullopt;
    n = static_cast<std::int64_t>(u);
  } else if (it->is_number_integer()) {
    n = it->get<std::int64_t>();
  } else {
    return std::nullopt;
  }
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

// A missing key gives an empty text, which callers accept; a value of another type gives nullopt,
// which makes them skip the entry.
std::optional<std::string> TextOf(const json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end()) return std::string();
  if (!it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

constexpr std::int64_t kMaxId = std::numeric_limits<int>::max();
}  // namespace

FileNotificationService::FileNotificationService(fs::path file) : file_(std::move(file)) { Load(); }

void FileNotificationService::Load() {
  const JsonFile read = ReadJsonObjectFile(file_, "Notifications", "starting with none");
  if (!read.ok) return;
  const json& doc = read.doc;
  int skipped = 0;
  // A damaged next_id falls back to 1 without counting as skipped, as the loop over the
  // notifications raises it past the identifiers in use.
  std::int64_t next = WholeIn(doc, "next_id", 1, kMaxId, 1).value_or(1);
  const auto list = [&](const char* key) {
    const auto it = doc.find(key);
    if (it == doc.end()) return json::array();
    if (it->is_array()) return *it;
    // A list of the wrong type counts as one bad entry and is read as empty.
    ++skipped;
    return json::array();
  };
  for (const auto& c : list("channels")) {
    NotificationChannel ch;
    const auto id = c.is_object() ? TextOf(c, "id") : std::nullopt;
    const auto name = c.is_object() ? TextOf(c, "name") : std::nullopt;
    const auto description = c.is_object() ? TextOf(c, "description") : std::nullopt;
    const auto importance = c.is_object() ? WholeIn(c, "importance", 0, 4, 3) : std::nullopt;
    // An empty id is refused as well, which also catches a missing one, since TextOf returns an
    // empty text for it.
    if (!id || id->empty() || !name || !description || !importance) {
      ++skipped;
      continue;
    }
    ch.id = *id;
    ch.name = *name;
    ch.description = *description;
    ch.importance = static_cast<NotificationImportance>(*importance);
    channels_.push_back(ch);
  }
  for (const auto& n : list("notifications")) {
    if (!n.is_object()) {
      ++skipped;
      continue;
    }
    // Passing nullopt for a missing key makes the id required, whereas a missing fire_time becomes
    // 0, which is due at once.
    const auto id = WholeIn(n, "id", 1, kMaxId, std::nullopt);
    const auto channel = TextOf(n, "channel");
    const auto title = TextOf(n, "title");
    const auto text = TextOf(n, "text");
    const auto smallIcon = TextOf(n, "small_icon");
    const auto largeIcon = TextOf(n, "large_icon");
    const auto fire = WholeIn(n, "fire_time", 0, kLatestFireSeconds, 0);
    const auto displayed = n.find("displayed");
    const bool displayedOk = displayed == n.end() || displayed->is_boolean();
    if (!id || !channel || !title || !text || !smallIcon || !largeIcon || !fire || !displayedOk) {
      ++skipped;
      continue;
    }
    Entry e;
    e.id = static_cast<int>(*id);
    e.channelId = *channel;
    e.notification.title = *title;
    e.notification.text = *text;
    e.notification.smallIcon = *smallIcon;
    e.notification.largeIcon = *largeIcon;
    e.notification.fireTime = FromSeconds(*fire);
    e.displayed = displayed != n.end() && displayed->get<bool>();
    entries_.push_back(e);
    // With next_id 3 and an entry numbered 7, next becomes 8. The sum is made in 64 bits, so an id
    // equal to kMaxId does not overflow; the min below brings it back into int range.
    next = std::max(next, *id + 1);
  }
  nextId_ = static_cast<int>(std::min(next, kMaxId));
  if (skipped == 0) return;
  std::string error;
  // The next Save writes only what was loaded, so the skipped entries would be lost without this
  // copy.
  const fs::path aside = CopyAside(file_, read.text, error);
  Log::Warning(
      "Notifications: " + std::to_string(skipped) + " bad entries in " + file_.string() + " left out; " +
      (aside.empty() ? "could not keep a copy (" + error + ")" : "a copy of the file is kept as " + aside.string()));
}

void FileNotificationService::Save() const {
  // An empty path keeps everything in memory only.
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
  // With the replace handler, invalid UTF-8 in a title or text becomes a replacement character;
  // the default handler would throw.
  const std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  if (!WriteFileAtomically(file_, text, error)) Log::Warning("Notifications: " + error);
}

void FileNotificationService::RegisterNotificationChannel(const NotificationChannel& channel) {
  if (!available) return;
  // Registering a known id replaces that channel in place, so ids stay unique among registered
  // channels.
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
  e.id = NewId();
  e.channelId = channelId;
  e.notification = n;
  // A fire time already past is accepted too; the entry is then displayed at the next Deliver.
  entries_.push_back(e);
  Save();
  return e.id;
}

int FileNotificationService::NewId() {
  // The counter does not go back when entries are cancelled, so an old identifier reports Unknown
  // instead of matching a newer notification. In the search below, ids 1, 2 and 4 in use give 3.
  if (nextId_ < kMaxId) return nextId_++;
  // The numbers ran out at the top (a crafted file): reuse the lowest free one.
  int id = 1;
  while (std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; })) ++id;
  return id;
}

NotificationStatus FileNotificationService::CheckScheduledNotificationStatus(int id) {
  if (!available) return NotificationStatus::Unavailable;
  // Brings the flags up to date first, so a due notification is reported as Delivered even if Tick
  // has not run since.
  Deliver();
  for (const auto& e : entries_)
    if (e.id == id) return e.displayed ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
  return NotificationStatus::Unknown;
}

void FileNotificationService::CancelAllDisplayedNotifications() {
  if (!available) return;
  // Marks due notifications first, so they are logged and then removed with the others; those
  // still ahead stay scheduled.
  Deliver();
  const auto before = entries_.size();
  std::erase_if(entries_, [](const Entry& e) { return e.displayed; });
  if (entries_.size() != before) Save();
}

void FileNotificationService::CancelAllNotifications() {
  if (!available) return;
  if (entries_.empty()) return;
  // Removes scheduled and displayed entries alike, without delivering due ones first. Channels and
  // nextId_ stay.
  entries_.clear();
  Save();
}

void FileNotificationService::Deliver() {
  // Read once, so all entries are measured against the same moment. The saved displayed flag keeps
  // a notification from being logged again after a restart.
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
