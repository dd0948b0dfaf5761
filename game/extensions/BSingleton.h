#pragma once
// Scene singleton: the first live object of type T found in the scene (or the first created)
// is the instance. The accessor takes the type's lock; a destroyed instance reads as none and
// the next call searches again. Tests reset the locator between worlds.
#include <functional>
#include <mutex>

#include "engine/scene/Object.h"

namespace game {

// How a singleton searches the scene; the game installs one per World at start-up.
using SceneSearch = std::function<engine::Object*(const std::type_info&)>;
void SetSceneSearch(SceneSearch search);
engine::Object* SearchScene(const std::type_info& type);

template <typename T>
class BSingleton {
 public:
  static T* Instance() {
    std::lock_guard lock(Mutex());
    if (T* t = Slot().Get()) return t;
    try {
      Slot() = engine::Ref<T>(dynamic_cast<T*>(SearchScene(typeid(T))));
    } catch (...) {
      Slot().Reset();
    }
    return Slot().Get();
  }
  // Forgets the instance (tests; a world being torn down).
  static void ResetInstance() {
    std::lock_guard lock(Mutex());
    Slot().Reset();
  }

 protected:
  // A new object registers itself only when no live instance is registered.
  BSingleton() {
    std::lock_guard lock(Mutex());
    if (!Slot()) pendingSelf_ = true;
  }
  // Called by T once it is fully constructed (the base cannot take `this` as a T yet).
  void RegisterSelf(T* self) {
    std::lock_guard lock(Mutex());
    if (pendingSelf_ && !Slot()) Slot() = engine::Ref<T>(self);
    pendingSelf_ = false;
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static engine::Ref<T>& Slot() {
    static engine::Ref<T> instance;
    return instance;
  }
  bool pendingSelf_ = false;
};

}  // namespace game
