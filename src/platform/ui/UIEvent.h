#pragma once
// UIEvent<Args...>: a list of listeners (std::function) called in the order
// they were added. Listeners added or removed during Invoke take effect at
// the next Invoke.

#include <functional>
#include <utility>
#include <vector>

namespace tq {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener f) {
    if (f) listeners_.push_back(std::move(f));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const {
    const std::vector<Listener> copy = listeners_;
    for (const Listener& f : copy) f(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace tq
