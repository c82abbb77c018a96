/*
 * Each call here goes straight to the hub's analytics service, with single values wrapped into a
 * one-entry parameter list. Apart from claiming and releasing the shared instance, the manager
 * keeps nothing between calls.
 */
#include "services/FirebaseAnalyticsManager.h"

#include "platform/service_hub/ServiceHub.h"

namespace tq {

namespace {
// Looked up afresh on each call, so no reference to the service is stored.
Analytics& Service() { return ServiceHub::Get().analytics(); }
}  // namespace

void FirebaseAnalyticsManager::Awake() { ClaimInstance(this, Survive::Yes, Duplicate::Stay); }

// Duplicates are allowed to stay, so one may be destroyed while the first still lives. The check
// keeps it from clearing an instance that is not its own.
void FirebaseAnalyticsManager::OnDestroy() {
  if (s_instance.get() == this) s_instance.reset();
}

void FirebaseAnalyticsManager::LogEvent(const std::string& name) { Service().LogEvent(name, {}); }

void FirebaseAnalyticsManager::LogEvent(const std::string& name, const std::string& parameterName,
                                        const std::string& parameterValue) {
  Service().LogEvent(name, {{parameterName, parameterValue}});
}

void FirebaseAnalyticsManager::LogEvent(const std::string& name, const std::string& parameterName,
                                        double parameterValue) {
  Service().LogEvent(name, {{parameterName, parameterValue}});
}

void FirebaseAnalyticsManager::LogEvent(const std::string& name, const std::string& parameterName,
                                        std::int64_t parameterValue) {
  Service().LogEvent(name, {{parameterName, parameterValue}});
}

// Widened to 64 bits so that both integer overloads hand the service the same type.
void FirebaseAnalyticsManager::LogEvent(const std::string& name, const std::string& parameterName,
                                        std::int32_t parameterValue) {
  Service().LogEvent(name, {{parameterName, static_cast<std::int64_t>(parameterValue)}});
}

void FirebaseAnalyticsManager::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  Service().LogEvent(name, parameters);
}

// The property name is fixed, so successive calls all write to the same user property.
void FirebaseAnalyticsManager::SetExperimentId(const std::string& experimentid) {
  Service().SetUserProperty("Experiment_ID", experimentid);
}

void FirebaseAnalyticsManager::SetUserProperty(const std::string& name, const std::string& property) {
  Service().SetUserProperty(name, property);
}

void FirebaseAnalyticsManager::SetAnalyticsCollectionEnabled(bool enable) {
  Service().SetAnalyticsCollectionEnabled(enable);
}

}  // namespace tq
