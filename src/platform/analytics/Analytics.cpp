#include "platform/analytics/Analytics.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

namespace tq {

FileAnalytics::FileAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

void FileAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  Write(Record{"event", name, parameters});
}

void FileAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  Write(Record{"user_property", name, {{"value", value}}});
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
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    // Text that is not valid UTF-8 is replaced rather than refused.
    if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out && !warned_) {
      warned_ = true;
      Log::Warning("Analytics: cannot append to " + file_.string());
    }
  }
  records_.push_back(std::move(record));
  if (records_.size() > 1000) records_.erase(records_.begin(), records_.begin() + 500);
}

}  // namespace tq
