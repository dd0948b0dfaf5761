#pragma once
// A static notification of the service layer: listeners added and removed by id, raised in the
// order they were added. A listener may remove itself (or others) while being raised; one that
// throws is logged and the rest still hear it.
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace OmbrelSDK {

template <typename... Args>
class OB_Event {
 public:
  using Fn = std::function<void(Args...)>;
  int Add(Fn fn) {
    listeners_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void Remove(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
  }
  void Clear() { listeners_.clear(); }
  bool HasListeners() const {
    for (const auto& l : listeners_)
      if (l.fn) return true;
    return false;
  }
  void Raise(Args... args) {
    // Indexing, not iterators: a listener may add another while this runs.
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
      Fn fn = listeners_[i].fn;
      if (!fn) continue;
      try {
        fn(args...);
      } catch (const std::exception& e) {
        engine::log::Warn("====> Ombrel SDK: a listener failed: {}", e.what());
      } catch (...) {
        engine::log::Warn("====> Ombrel SDK: a listener failed");
      }
    }
    std::erase_if(listeners_, [](const Listener& l) { return !l.fn; });
  }

 private:
  struct Listener {
    int id;
    Fn fn;
  };
  std::vector<Listener> listeners_;
  int lastId_ = 0;
};

}  // namespace OmbrelSDK
