#pragma once
// The consent check of the first scene: asks the consent endpoint whether
// the player is in a region that needs consent (unless consent was given
// before), shows the consent pop-up when needed, then loads "ServicesLoader".

#include <functional>
#include <optional>
#include <string>

#include "game_data/StoreKeys.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Client::Managers {

class GDPRManager : public tq::Component {
 public:
  tq::Ref<tq::SceneObject> GDPRPopUp;
  // False where nobody can answer (a headless replay): the services start
  // as where no consent is needed, and none is stored.
  bool askConsent = true;

  GDPRManager();
  void Start() override;

  void AcceptConsent();
  void ShowPrivacyPolicies();

  const std::string& requestUrl() const { return url; }
  // The consent service's answer: its boolean "is_request_in_eea_or_unknown",
  // nothing when the body is not a JSON object holding one.
  static std::optional<bool> ReadAnswer(const std::string& body);

 private:
  tq::Routine IsRequestInEEA();
  void ShowConsent();
  void Continue();

  const std::string pubID;
  const std::string consentPlayerPref = tq::store_keys::kUserGaveConsent.name;
  const std::string url;
  std::function<void()> callBackConsent;
  bool continued_ = false;
};

}  // namespace Client::Managers
