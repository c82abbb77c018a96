/*
 * Asks for the dependency check once at start; only the answer Available starts the crash
 * reporter, and other answers are just logged.
 */
#include "services/CrashlyticsInit.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/service_hub/ServiceHub.h"

namespace tq {

void CrashlyticsInit::Start() {
  ServiceHub& hub = ServiceHub::Get();
  CrashReporter& crash = hub.crash();  // made here, on the main thread
  // The reporter is captured by reference, so it must still exist when the answer arrives.
  hub.remoteConfig().CheckAndFixDependencies([&crash](DependencyStatus status) {
    if (status == DependencyStatus::Available) {
      crash.Start();
    } else {
      Log::Error(std::string("Could not resolve all Firebase dependencies: ") + ToString(status));
    }
  });
}

}  // namespace tq
