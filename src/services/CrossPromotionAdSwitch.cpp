/*
 * Turns a tuning value into promoted items, downloads their pictures one after another and shows
 * them in turn. Start parses the value and starts DownloadImages, which queues an item once its
 * picture decodes and finally calls SetAd. SetAd takes the front item, shows it and starts
 * SwitchImage, which puts the item back at the end and calls SetAd again, so the two keep each
 * other going. OnEnable resumes at either stage, going by downloaded_.
 */
#include "services/CrossPromotionAdSwitch.h"

#include "game_data/TuningValues.h"
#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/log/Log.h"
#include "platform/service_hub/ServiceHub.h"
#include "platform/time/Time.h"

namespace tq {

namespace {
// Empty pieces are kept: "a||b" split at '|' gives "a", "" and "b", and an empty string gives one
// empty piece.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}
}  // namespace

// From "u1|p1#u2#u3|" only the first item is kept: "u2" has a single part, and the second part of
// "u3|" is empty. Parts after the second are ignored.
std::vector<CrossPromotionAdSwitch::AdItem> CrossPromotionAdSwitch::ParseItems(const std::string& value) {
  std::vector<AdItem> items;
  for (const std::string& piece : Split(value, '#')) {
    const auto parts = Split(piece, '|');
    if (parts.size() < 2) {
      Log::Warning("Cross-promotion item '" + piece + "' has no '|'; left out");
      continue;
    }
    if (parts[1].empty()) {
      // Nothing to download (a build without a default picture).
      Log::Info("Cross-promotion item '" + piece + "' has no picture address; left out");
      continue;
    }
    AdItem item;
    item.url = parts[0];
    item.urlImage = parts[1];
    items.push_back(std::move(item));
  }
  return items;
}

void CrossPromotionAdSwitch::Start() {
  _type = static_cast<AdType>(TuningValues::GetInt(tuning::kTypeCrosspromotion));
  QueueStrings.clear();
  urlsList = ParseItems(TuningValues::GetString(tuning::kAdsCrosspromo));
  started_ = true;
  StartRoutine(DownloadImages());
}

void CrossPromotionAdSwitch::OnEnable() {
  // Before Start has run, urlsList is not parsed yet, and Start begins the download itself.
  if (!started_) return;
  StopAllRoutines();
  if (!downloaded_) {
    // The download pass queues finished items again, so items left in the queue would appear
    // twice.
    QueueStrings.clear();
    StartRoutine(DownloadImages());
  } else if (_actualItem.Image()) {
    // The item on show is not in the queue; SwitchImage puts it back after a fresh 3 seconds.
    imageChangeRoutine = StartRoutine(SwitchImage());
  }
}

Routine CrossPromotionAdSwitch::DownloadImages() {
  HttpClient& http = ServiceHub::Get().http();
  // Taken by reference so that the picture stays in urlsList and a restarted pass can skip the
  // request.
  for (AdItem& item : urlsList) {
    if (item.Image()) {  // in before the download was cut short
      QueueStrings.push_back(item);
      continue;
    }
    HttpGet get;
    get.url = item.urlImage;
    get.maxBytes = kMaxPictureBytes;
    get.timeoutSeconds = pictureTimeoutSeconds;
    std::shared_ptr<HttpRequest> request = http.Get(std::move(get));
    // A named awaitable: GCC 12 mishandles temporaries with captures in co_await.
    WaitUntil answered{[request] { return request->isDone(); }};
    co_await std::move(answered);
    while (request->downloadProgress() < 1.f && !request->isNetworkError() && !request->isHttpError())
      co_await NextFrame{};
    if (request->isNetworkError() || request->isHttpError()) continue;
    auto texture = Texture::FromEncoded(request->bytes());
    if (!texture) {
      Log::Warning("Cross-promotion picture is not a picture; item left out");
      continue;
    }
    item.Image(std::move(texture));
    QueueStrings.push_back(item);
  }
  // Set even when no picture came in; an OnEnable after this resumes the rotation instead of
  // downloading.
  downloaded_ = true;
  SetAd();
}

void CrossPromotionAdSwitch::SetAd() {
  // Reached when the download yielded no picture; SwitchImage refills the queue before it calls
  // here.
  if (QueueStrings.empty()) {
    Engine::Current().Destroy(sceneObject());
    return;
  }
  _actualItem = QueueStrings.front();
  QueueStrings.pop_front();
  if (_type == AdType::Circle) {
    if (UIImage* img = _imageAdCircle.get()) img->SetTexture(_actualItem.Image());
    if (SceneObject* o = CircleObj.get()) o->SetActive(true);
  } else if (_type == AdType::Banner) {
    if (UIImage* img = _imageAdBanner.get()) img->SetTexture(_actualItem.Image());
    if (SceneObject* o = BannerObj.get()) o->SetActive(true);
  }
  imageChangeRoutine = StartRoutine(SwitchImage());
}

Routine CrossPromotionAdSwitch::SwitchImage() {
  float timer = 3.0f;
  while (timer > 0.f) {
    timer -= Time::deltaTime();
    co_await NextFrame{};
  }
  QueueStrings.push_back(_actualItem);
  SetAd();
}

void CrossPromotionAdSwitch::GoForAd() { Application::OpenURL(_actualItem.url); }

void CrossPromotionAdSwitch::CloseCrossPromotion() { sceneObject()->SetActive(false); }

void CrossPromotionAdSwitch::ShowInfoCrossPromotion() {
  if (SceneObject* o = InfoCrossPromotionObj.get()) o->SetActive(true);
}

void CrossPromotionAdSwitch::HideInfoCrossPromotion() {
  if (SceneObject* o = InfoCrossPromotionObj.get()) o->SetActive(false);
}

}  // namespace tq
