// A remote configuration answer, whatever its body: read into values, made
// active, and every tuning key read from it the way the game reads them.

#include <memory>

#include "FuzzSupport.h"
#include "game_data/TuningValues.h"
#include "platform/remote_config/RemoteConfig.h"
#include "platform/service_hub/ServiceHub.h"
#include "services/CrossPromotionAdSwitch.h"

using namespace tq;

namespace {

// The values of the answer, active at once.
class AnswerConfig : public RemoteConfig {
 public:
  std::map<std::string, ConfigDefault> values;
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> answer) override {
    answer(DependencyStatus::Available);
  }
  // Drops the defaults it is given, so GetValue answers from the parsed body alone.
  void SetDefaults(std::map<std::string, ConfigDefault>, std::function<void()> done) override { done(); }
  void Fetch(double, std::function<void(TaskOutcome)> done) override { done(TaskOutcome::Completed); }
  ConfigInfo Info() const override { return {}; }
  void Activate(std::function<void(bool)> done) override { done(true); }
  ConfigValue GetValue(const std::string& key) const override {
    const auto it = values.find(key);
    // A key the answer lacks comes back as an empty Static value, which keeps it distinct from one
    // that was sent, marked Remote.
    return it == values.end() ? ConfigValue(std::string{}, ValueSource::Static)
                              : ConfigValue(it->second, ValueSource::Remote);
  }
};

// Not an owner: the object is handed to the hub as a unique_ptr, and this pointer only lets each
// input swap the values.
AnswerConfig* g_config = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  fuzz::SharedEngine();
  g_config = ServiceHub::Get().SetRemoteConfig(std::make_unique<AnswerConfig>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto values = HttpRemoteConfig::ParseValues(fuzz::Text(data, size));
  if (!values) return 0;
  // Replaces the whole map, so no key from an earlier input survives into this one.
  g_config->values = std::move(*values);
  for (const TuningValues::Entry& e : TuningValues::Table()) {
    const TuningKey key(e.key);
    // Text entries go through the item parser and skip the number checks below.
    if (e.kind == TuningValues::Kind::Text) {
      CrossPromotionAdSwitch::ParseItems(TuningValues::GetString(key));
      continue;
    }
    const std::int32_t v = TuningValues::GetInt(key);
    // Entries without a minimum accept any integer. With a minimum of 1, a reading of 1 passes and
    // 0 fails.
    if (e.minimum && v < *e.minimum) fuzz::Fail(e.key + " read below its smallest usable value");
    TuningValues::IsEnabled(key);
  }
  return 0;
}
