/*
 * Serves configuration values from two layers, activated remote values over defaults. Fetch
 * downloads and parses a JSON object into a holding table, Activate makes that table the one in
 * use, and GetValue looks there first and then in the defaults. Failures leave the tables alone
 * and show up in the info record and the outcome passed to the caller. Callbacks go through the
 * main thread's queue or the HTTP client's completion, while the dependency check normally answers
 * from a thread of its own.
 */
#include "platform/remote_config/RemoteConfig.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/service_hub/MainThreadQueue.h"

namespace tq {

const char* ToString(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a number cast to the enum that matches no enumerator.
  return "UnavailableOther";
}

// Text counts as a number only when from_chars consumes all of it without overflow: "42" gives 42,
// while "42a", " 42" and "+42" give nullopt.
std::optional<std::int64_t> ConfigValue::LongValue() const {
  if (const auto* n = std::get_if<std::int64_t>(&value_)) return *n;
  const std::string& s = std::get<std::string>(value_);
  std::int64_t n = 0;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(b, e, n);
  if (s.empty() || ec != std::errc() || ptr != e) return std::nullopt;
  return n;
}

std::string ConfigValue::StringValue() const {
  if (const auto* n = std::get_if<std::int64_t>(&value_)) return std::to_string(*n);
  return std::get<std::string>(value_);
}

std::string FormatDateTime(ConfigInfo::TimePoint t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  // The reentrant form writes to our own struct, not to a buffer shared between threads.
  localtime_r(&tt, &tm);
  char buf[64];
  if (std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm) == 0) return "?";
  return buf;
}

HttpRemoteConfig::HttpRemoteConfig(std::shared_ptr<MainThreadQueue> mainThread, HttpClient& http, std::string url)
    : mainThread_(std::move(mainThread)), http_(http), url_(std::move(url)) {}

// Destroying a thread that is still joinable ends the program, so each one is joined. This waits
// for answer callbacks that are still running.
HttpRemoteConfig::~HttpRemoteConfig() {
  for (auto& t : workers_)
    if (t.joinable()) t.join();
}

void HttpRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> answer) {
  if (dependencyNeverAnswers || !answer) return;
  // Copied on the calling thread, so a later change to the public field does not reach the worker.
  const DependencyStatus status = dependencyStatus;
  // The answer comes on a worker thread, as the phone's service gives it.
  mainThread_->BeginWork();
  // Captures the queue instead of this object. Both paths below run it once, which pairs EndWork
  // with the BeginWork above.
  const std::function<void()> run = [answer = std::move(answer), status, queue = mainThread_] {
    answer(status);
    queue->EndWork();
  };
  try {
    // The closure is const and therefore copied into the thread, which leaves it whole for the
    // catch block to post.
    workers_.emplace_back(run);
  } catch (const std::system_error& e) {
    // No threads to be had (the browser build has none): the answer comes
    // from the main thread's queue instead, after this frame.
    Log::Info(std::string("Dependency check answers on the main thread: ") + e.what());
    mainThread_->Post(run);
  }
}

void HttpRemoteConfig::SetDefaults(std::map<std::string, ConfigDefault> defaults, std::function<void()> done) {
  // May be called from the dependency-check thread: only hand the table over.
  auto table = std::make_shared<std::map<std::string, ConfigDefault>>(std::move(defaults));
  // Until the queue runs this, GetValue still reads the previous defaults. The new table replaces
  // the old one as a whole; keys are not merged.
  mainThread_->Post([this, table, done = std::move(done)] {
    defaults_ = std::move(*table);
    if (done) done();
  });
}

namespace {
// Whole numbers stay numbers; other JSON scalars become text (so a reader
// that wants a number sees it is not one and falls back to its default).
std::optional<ConfigDefault> ToConfigValue(const nlohmann::json& v) {
  if (v.is_number_integer()) {
    // The integer test also accepts unsigned values. One above 9223372036854775807 does not fit
    // the signed type, so it is kept as text.
    if (v.is_number_unsigned() &&
        v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return ConfigDefault{v.dump()};
    return ConfigDefault{v.get<std::int64_t>()};
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // A float without a fraction becomes a number: 5.0 is stored as 5, but 2.5 as the text "2.5".
    // The bound stays below the 64-bit limit of about 9.22e18, so the cast cannot overflow.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18)
      return ConfigDefault{static_cast<std::int64_t>(d)};
    return ConfigDefault{v.dump()};
  }
  if (v.is_boolean()) return ConfigDefault{std::int64_t{v.get<bool>() ? 1 : 0}};
  if (v.is_string()) return ConfigDefault{v.get<std::string>()};
  // Null, arrays and objects end here and are skipped by the caller.
  return std::nullopt;
}
}  // namespace

std::optional<std::map<std::string, ConfigDefault>> HttpRemoteConfig::ParseValues(const std::string& body) {
  // With exceptions switched off, malformed text comes back as a discarded value, which the next
  // line tests.
  const auto doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  // An empty object is a valid answer and gives an empty map; once activated, it removes the
  // earlier remote values.
  std::map<std::string, ConfigDefault> values;
  for (const auto& [k, v] : doc.items()) {
    if (auto cv = ToConfigValue(v)) values[k] = std::move(*cv);
    else Log::Warning("Remote configuration: value of '" + k + "' is neither a number nor text; ignored");
  }
  return values;
}

void HttpRemoteConfig::EndFetch(TaskOutcome outcome, const std::function<void(TaskOutcome)>& done) {
  if (done) done(outcome);
}

void HttpRemoteConfig::Fetch(double /*cacheAgeSeconds*/, std::function<void(TaskOutcome)> done) {
  // Counts calls, including those that end below without a request.
  ++fetchCount_;
  // The info record changes at once, while the caller's callback waits in the main thread's queue.
  auto failLater = [this, done](FetchFailureReason reason) {
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = reason;
    mainThread_->Post([this, done] { EndFetch(TaskOutcome::Faulted, done); });
  };
  if (url_.empty()) {
    Log::Info("Remote configuration: no address configured; the defaults stay in use");
    failLater(FetchFailureReason::Error);
    return;
  }
  // The end time starts at the clock's epoch, so nothing is throttled until a 429 has been seen.
  if (now() < info_.throttledEndTime) {
    failLater(FetchFailureReason::Throttled);
    return;
  }
  info_.lastFetchStatus = LastFetchStatus::Pending;
  HttpGet get;
  get.url = url_;
  get.timeoutSeconds = fetchTimeoutSeconds;
  get.maxBytes = maxBytes;
  get.onDone = [this, done](HttpRequest& r) {
    // Failure is set up front, so the early returns below add just their reason; the last branch
    // overwrites it with Success.
    info_.lastFetchStatus = LastFetchStatus::Failure;
    if (r.isNetworkError()) {
      Log::Warning("Remote configuration: no answer (" + r.error() + ")");
      info_.lastFetchFailureReason = FetchFailureReason::Error;
      EndFetch(TaskOutcome::Faulted, done);
      return;
    }
    // Tested before the general HTTP error, so that it is recorded as Throttled and starts the 60
    // second pause that Fetch checks.
    if (r.responseCode() == 429) {
      info_.lastFetchFailureReason = FetchFailureReason::Throttled;
      info_.throttledEndTime = now() + std::chrono::seconds(60);
      EndFetch(TaskOutcome::Faulted, done);
      return;
    }
    if (r.isHttpError()) {
      Log::Warning("Remote configuration: " + r.error());
      info_.lastFetchFailureReason = FetchFailureReason::Error;
      EndFetch(TaskOutcome::Faulted, done);
      return;
    }
    auto values = ParseValues(r.text());
    if (!values) {
      Log::Warning("Remote configuration: the answer is not a JSON object; the values in use stay");
      info_.lastFetchFailureReason = FetchFailureReason::Invalid;
      EndFetch(TaskOutcome::Faulted, done);
      return;
    }
    // Held back until Activate; reads by key do not see these values yet.
    fetched_ = std::move(*values);
    hasFetched_ = true;
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.fetchTime = now();
    EndFetch(TaskOutcome::Completed, done);
  };
  http_.Get(std::move(get));
}

void HttpRemoteConfig::Activate(std::function<void(bool)> done) {
  // Compared before the copy, or the result would always be false. It is also false before the
  // first successful fetch and when the same values are activated twice.
  const bool changed = hasFetched_ && fetched_ != active_;
  if (hasFetched_) active_ = fetched_;
  // The new values are already in use here; just the notice is queued.
  mainThread_->Post([done = std::move(done), changed] {
    if (done) done(changed);
  });
}

// A key found in neither table yields text marked Static, so callers can tell it from a configured
// value by its source.
ConfigValue HttpRemoteConfig::GetValue(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return ConfigValue(it->second, ValueSource::Remote);
  if (auto it = defaults_.find(key); it != defaults_.end()) return ConfigValue(it->second, ValueSource::Default);
  return ConfigValue(std::string{}, ValueSource::Static);
}

}  // namespace tq
