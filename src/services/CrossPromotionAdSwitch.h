#pragma once
// The game's own promotion of other titles: pictures downloaded from the
// addresses of the tuning value ads_crosspromo rotate every 3 seconds in a
// circle or a banner (type_crosspromotion); a tap opens the item's page.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIImage.h"
#include "services/CrossPromotionRemote.h"

namespace tq {

class CrossPromotionAdSwitch : public Component {
 public:
  enum class AdType : std::int32_t { None = 0, Circle = 1, Banner = 2 };

  struct AdItem {
    std::string urlImage;

   private:
    std::shared_ptr<const Texture> image;  // empty until downloaded

   public:
    std::string url;
    std::shared_ptr<const Texture> Image() const { return image; }
    void Image(std::shared_ptr<const Texture> t) { image = std::move(t); }
  };

  // Largest picture read, in bytes.
  static constexpr std::size_t kMaxPictureBytes = 2u * 1024u * 1024u;
  // A picture still not in after this long is given up: a stalled server
  // must not hold the rotation for ever.
  float pictureTimeoutSeconds = 20.f;

  Ref<UIImage> _imageAdCircle;
  Ref<UIImage> _imageAdBanner;
  Ref<SceneObject> CircleObj;
  Ref<SceneObject> BannerObj;
  Ref<SceneObject> InfoCrossPromotionObj;
  std::vector<AdItem> urlsList;
  Ref<CrossPromotionRemote> _remoteCrossPromoValues;
  std::deque<AdItem> QueueStrings;
  AdItem _actualItem;
  AdType _type = AdType::None;
  RoutineId imageChangeRoutine = 0;

  void Start() override;
  // Shown again (the menu's buttons come back): the rotation, or the
  // download, goes on; a hidden object loses its routines.
  void OnEnable() override;

  void GoForAd();
  void CloseCrossPromotion();
  void ShowInfoCrossPromotion();
  void HideInfoCrossPromotion();

  // Splits an ads_crosspromo value into items ("tap|picture" joined by "#");
  // items without a "|" or without a picture address are left out with a
  // log line.
  static std::vector<AdItem> ParseItems(const std::string& value);

 private:
  Routine DownloadImages();
  Routine SwitchImage();
  void SetAd();

  bool started_ = false;
  bool downloaded_ = false;
};

}  // namespace tq
