#pragma once
// The remote configuration service: a dependency check, defaults, fetch,
// the info record, activation and reads by key. Continuations run on the
// main thread, except the dependency check's answer, which may come on a
// worker thread (as on a phone).

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace tq {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* ToString(DependencyStatus s);

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
enum class TaskOutcome { Completed, Faulted, Canceled };

struct ConfigInfo {
  using TimePoint = std::chrono::system_clock::time_point;
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  TimePoint throttledEndTime{};
  TimePoint fetchTime{};  // of the last successful fetch
};

enum class ValueSource { Static, Default, Remote };

// A value as stored: a whole number or text.
using ConfigDefault = std::variant<std::int64_t, std::string>;

class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(ConfigDefault v, ValueSource source) : value_(std::move(v)), source_(source) {}

  ValueSource source() const { return source_; }
  bool isText() const { return std::holds_alternative<std::string>(value_); }
  // The value as a 64-bit whole number; nullopt for text that is not one.
  std::optional<std::int64_t> LongValue() const;
  std::string StringValue() const;

 private:
  ConfigDefault value_ = std::int64_t{0};
  ValueSource source_ = ValueSource::Static;
};

// Date and time in the platform's default text form.
std::string FormatDateTime(ConfigInfo::TimePoint t);

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> answer) = 0;
  virtual void SetDefaults(std::map<std::string, ConfigDefault> defaults, std::function<void()> done) = 0;
  virtual void Fetch(double cacheAgeSeconds, std::function<void(TaskOutcome)> done) = 0;
  virtual ConfigInfo Info() const = 0;
  virtual void Activate(std::function<void(bool)> done) = 0;
  virtual ConfigValue GetValue(const std::string& key) const = 0;
};

class HttpClient;
class MainThreadQueue;

// Fetches one JSON object (key to whole number or text) over HTTP. No
// address: every fetch fails at once and the defaults rule. An answer of 429
// throttles further fetches for a minute. Also the double of the tests: the
// dependency status, the outcome of fetches and the delays can be set.
class HttpRemoteConfig : public RemoteConfig {
 public:
  HttpRemoteConfig(std::shared_ptr<MainThreadQueue> mainThread, HttpClient& http, std::string url);
  ~HttpRemoteConfig() override;  // joins the dependency-check threads

  void CheckAndFixDependencies(std::function<void(DependencyStatus)> answer) override;
  void SetDefaults(std::map<std::string, ConfigDefault> defaults, std::function<void()> done) override;
  void Fetch(double cacheAgeSeconds, std::function<void(TaskOutcome)> done) override;
  ConfigInfo Info() const override { return info_; }
  void Activate(std::function<void(bool)> done) override;
  ConfigValue GetValue(const std::string& key) const override;

  // The values of an answer body (key to whole number or text); nothing
  // when the body is not a JSON object. Values of other kinds are left out
  // with a log line.
  static std::optional<std::map<std::string, ConfigDefault>> ParseValues(const std::string& body);

  void SetUrl(std::string url) { url_ = std::move(url); }
  const std::string& url() const { return url_; }
  // Test switches.
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  bool dependencyNeverAnswers = false;
  float fetchTimeoutSeconds = 10.f;
  std::size_t maxBytes = 256u * 1024u;
  int fetchCount() const { return fetchCount_; }
  // Clock of throttling and fetch times (tests move it).
  std::function<ConfigInfo::TimePoint()> now = [] { return std::chrono::system_clock::now(); };

 private:
  void EndFetch(TaskOutcome outcome, const std::function<void(TaskOutcome)>& done);
  std::shared_ptr<MainThreadQueue> mainThread_;
  HttpClient& http_;
  std::string url_;
  std::map<std::string, ConfigDefault> defaults_;
  std::map<std::string, ConfigDefault> fetched_;
  std::map<std::string, ConfigDefault> active_;
  bool hasFetched_ = false;
  ConfigInfo info_;
  int fetchCount_ = 0;
  std::vector<std::thread> workers_;
};

}  // namespace tq
