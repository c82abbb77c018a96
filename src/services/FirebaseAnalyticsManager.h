/*
 * Declares the overloads through which game code logs an event with no parameter, one typed
 * parameter or a whole list. The argument's type picks the overload at compile time, and the class
 * declares no data of its own.
 */
#pragma once
// A thin front to the analytics service: forwards events and user
// properties unchanged. A second manager stays but never becomes Instance.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/analytics/Analytics.h"
#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"

namespace tq {

class FirebaseAnalyticsManager : public Component, public KeepFirstInstance<FirebaseAnalyticsManager> {
 public:
  void Awake() override;
  void OnDestroy() override;

  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue);
  // Both pointers must be non-null, since a std::string is built from each. The explicit
  // conversion also selects the string overload; passing the pointers on as they are would call
  // this one again without end.
  void LogEvent(const std::string& name, const char* parameterName, const char* parameterValue) {
    LogEvent(name, std::string(parameterName), std::string(parameterValue));
  }
  void LogEvent(const std::string& name, const std::string& parameterName, double parameterValue);
  void LogEvent(const std::string& name, const std::string& parameterName, std::int64_t parameterValue);
  // Without this overload a plain int would be ambiguous between the double and 64-bit versions.
  void LogEvent(const std::string& name, const std::string& parameterName, std::int32_t parameterValue);
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
  void SetExperimentId(const std::string& experimentid);
  void SetUserProperty(const std::string& name, const std::string& property);
  void SetAnalyticsCollectionEnabled(bool enable);
};

}  // namespace tq
