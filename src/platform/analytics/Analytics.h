#pragma once
// The analytics service: events (no parameter, or named parameters with a
// text, floating-point or whole-number value), user properties and the
// collection switch.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace tq {

using AnalyticsValue = std::variant<std::string, double, std::int64_t>;

struct AnalyticsParameter {
  std::string name;
  AnalyticsValue value;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
};

// Desktop analytics: one JSON line per event or user property, appended to
// a file in the data directory (nothing on disk without one). Past
// `maxFileBytes` the file is renamed to "<file>.1" (replacing the older one)
// and starts again. The records of this run are also kept in memory for
// tests (the newest 1000).
class FileAnalytics : public Analytics {
 public:
  struct Record {
    std::string kind;  // "event" or "user_property"
    std::string name;
    std::vector<AnalyticsParameter> parameters;  // user property: one, "value"
  };

  explicit FileAnalytics(std::filesystem::path file);
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override { enabled_ = enabled; }

  bool collectionEnabled() const { return enabled_; }
  const std::vector<Record>& records() const { return records_; }
  const std::filesystem::path& file() const { return file_; }

  std::uintmax_t maxFileBytes = 1u << 20;

 private:
  void Write(Record record);
  void Append(const std::string& text);
  std::filesystem::path file_;
  bool enabled_ = true;
  bool warned_ = false;
  std::vector<Record> records_;
};

}  // namespace tq
