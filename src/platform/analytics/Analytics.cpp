#include "platform/analytics/Analytics.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/files/PlayerFiles.h"
#include "platform/log/Log.h"

namespace tq {

FileAnalytics::FileAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

void FileAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  Write(Record{"event", name, parameters});
}

void FileAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  Write(Record{"user_property", name, {{"value", value}}});
}

void FileAnalytics::Append(const std::string& text) {
  // Events are never sent anywhere from a desktop, so only the newest are
  // worth keeping: past the limit the file becomes the one older copy.
  std::error_code ec;
  const auto size = std::filesystem::file_size(file_, ec);
  if (!ec && size + text.size() > maxFileBytes) {
    std::filesystem::path older = file_;
    older += ".1";
    std::filesystem::rename(file_, older, ec);
    if (ec) Log::Warning("Analytics: cannot make room in " + file_.string() + ": " + ec.message());
  }
  std::string error;
  if (AppendToFile(file_, text, error)) {
    warned_ = false;
    return;
  }
  // One line per run of failures, not one per event.
  if (warned_) return;
  warned_ = true;
  Log::Warning("Analytics: event lost: " + error);
}

void FileAnalytics::Write(Record record) {
  if (!enabled_) return;
  if (!file_.empty()) {
    nlohmann::json line;
    line["time"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    line[record.kind == "event" ? "event" : "user_property"] = record.name;
    nlohmann::json params = nlohmann::json::object();
    for (const auto& p : record.parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    line[record.kind == "event" ? "parameters" : "value"] = record.kind == "event" ? params : params["value"];
    // Text that is not valid UTF-8 is replaced rather than refused.
    Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  }
  records_.push_back(std::move(record));
  if (records_.size() > 1000) records_.erase(records_.begin(), records_.begin() + 500);
}

}  // namespace tq
