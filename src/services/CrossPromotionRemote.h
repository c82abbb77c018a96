/*
 * Keeps three plain values behind getter and setter pairs that share a name; until set, they are
 * off, an empty list and 1.
 */
#pragma once
// Cross-promotion settings holder; the switcher works from the tuning values.

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tq {

class CrossPromotionRemote : public Component {
 public:
  bool Enabled() const { return enabled_; }
  void Enabled(bool v) { enabled_ = v; }
  // Refers to the stored list, whose contents change with the next call of the setter.
  const std::vector<std::string>& Images_urls() const { return images_urls_; }
  void Images_urls(std::vector<std::string> v) { images_urls_ = std::move(v); }
  float Time_switch_ads() const { return time_switch_ads_; }
  void Time_switch_ads(float v) { time_switch_ads_ = v; }

 private:
  bool enabled_ = false;
  std::vector<std::string> images_urls_;
  float time_switch_ads_ = 1.f;
};

}  // namespace tq
