/*
 * Decides at start-up whether the player must be asked for consent before the next scene loads.
 * IsRequestInEEA ends either in Continue, which loads the scene, or in ShowConsent, which leaves
 * the next step to the player; AcceptConsent stores the answer and then continues. When the region
 * cannot be learned, be it for want of a network or of a readable answer, the player is asked.
 */
#include "services/GDPRManager.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "game_data/LoadingMenu.h"
#include "game_data/StoreKeys.h"
#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/settings/SettingsStore.h"
#include "services/PrivacyPanel.h"

namespace Client::Managers {

using namespace tq;

namespace {
std::string ConsentUrl(const std::string& host, const std::string& pubId) {
  // An empty result is what IsRequestInEEA takes as "no endpoint".
  if (host.empty()) return {};
  return host + "/getconfig/pubvendors?pubs=" + pubId + "&es=2&plat=android&v=1.0.6";
}
}  // namespace

// Members are initialised in the order the class declares them, so pubID must stay declared above
// url, which is built from it.
GDPRManager::GDPRManager()
    : pubID(ServiceHub::Get().build().Get("publisher_id")),
      url(ConsentUrl(ServiceHub::Get().build().Get(build_keys::kConsentHost), pubID)) {}

void GDPRManager::Start() {
  Application::SetScreenAlwaysOn(true);
  StartRoutine(IsRequestInEEA());
}

Routine GDPRManager::IsRequestInEEA() {
  // Any value other than 0 counts as consent given, and no request is made.
  if (Settings::GetInt(consentPlayerPref, store_keys::kUserGaveConsent.missing) != 0) {
    Continue();
    co_return;
  }
  if (!askConsent) {
    Log::Info("Consent not asked: nobody is there to answer it in this run");
    Continue();
    co_return;
  }
  HttpClient& http = ServiceHub::Get().http();
  if (!http.InternetReachable()) {
    ShowConsent();
    co_return;
  }
  if (url.empty()) {
    // No consent endpoint in this build: ask, as for a failed request.
    Log::Info("No consent endpoint configured; asking for consent");
    ShowConsent();
    co_return;
  }
  HttpGet get;
  get.url = url;
  // The player waits on this request, so a silent server delays the pop-up by about 7 seconds at
  // most.
  get.timeoutSeconds = 7.f;
  get.maxBytes = 64u * 1024u;
  std::shared_ptr<HttpRequest> request = http.Get(std::move(get));
  // A named awaitable: GCC 12 mishandles temporaries with captures in co_await.
  WaitUntil answered{[request] { return request->isDone(); }};
  co_await std::move(answered);
  if (request->isNetworkError() || request->isHttpError()) {
    Log::Warning(std::string("Consent request ") + (request->isNetworkError() ? "got no answer" : "failed") + " (" +
                 request->error() + "); asking for consent");
    ShowConsent();
    co_return;
  }
  const std::optional<bool> inRegion = ReadAnswer(request->text());
  if (!inRegion) {
    // An answer we cannot read counts as a failed request.
    Log::Warning("Consent answer is not a JSON object with a boolean is_request_in_eea_or_unknown; asking for consent");
    ShowConsent();
    co_return;
  }
  if (*inRegion) ShowConsent();
  else Continue();
}

std::optional<bool> GDPRManager::ReadAnswer(const std::string& body) {
  // The last argument turns exceptions off: malformed text gives a discarded value instead of a
  // throw.
  const auto doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  const auto it = doc.find("is_request_in_eea_or_unknown");
  // The type is checked strictly: the string "true" or the number 1 yields nothing, and the caller
  // then asks for consent.
  if (it == doc.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

void GDPRManager::ShowConsent() {
  if (SceneObject* popUp = GDPRPopUp.get()) popUp->SetActive(true);
  // The loading overlay goes away while the question is up; AcceptConsent brings it back.
  if (LoadingMenu* overlay = LoadingMenu::Instance()) overlay->HideLoadingMenu();
}

void GDPRManager::AcceptConsent() {
  Settings::SetInt(consentPlayerPref, 1);
  Settings::Save();
  if (LoadingMenu* overlay = LoadingMenu::Instance()) overlay->ShowLoadingMenu();
  Continue();
}

void GDPRManager::ShowPrivacyPolicies() { PrivacyPanel::Open(); }

void GDPRManager::Continue() {
  // A second call, such as from pressing accept twice, must not load the scene again.
  if (continued_) return;
  continued_ = true;
  Engine::Current().LoadScene("ServicesLoader");
}

}  // namespace Client::Managers
