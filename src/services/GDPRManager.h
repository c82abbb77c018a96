#pragma once
// The consent check of the first scene: asks the consent endpoint whether
// the player is in a region that needs consent (unless consent was given
// before), shows the consent pop-up when needed, then loads "ServicesLoader".

#include <functional>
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

  GDPRManager();
  void Start() override;

  void AcceptConsent();
  void ShowPrivacyPolicies();

  const std::string& requestUrl() const { return url; }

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
