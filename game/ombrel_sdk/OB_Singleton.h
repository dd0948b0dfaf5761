#pragma once
// Base of the service layer's long-lived scene objects. `Instance()` gives the registered
// object, else the first of its type found in the scene, else a new root node named after the
// type (T::kName) carrying a new T in the world set by SetWorld. Once any instance of T has
// been destroyed it gives nothing for the rest of the run, so nothing recreates a manager while
// the scene is torn down; Reset() forgets both (a new world in tests).
#include <mutex>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/extensions/BSingleton.h"

namespace OmbrelSDK {

struct OB_SingletonWorld {
  static engine::World*& Get() {
    static engine::World* world = nullptr;
    return world;
  }
};

template <typename T>
class OB_Singleton : public engine::Component {
 public:
  static T* Instance() {
    engine::World* w = nullptr;
    {
      std::lock_guard lock(Mutex());
      if (IsQuit()) return nullptr;
      if (T* t = Slot().Get()) return t;
      if (auto* found = dynamic_cast<T*>(game::SearchScene(typeid(T)))) {
        Slot() = engine::Ref<T>(found);
        return found;
      }
      w = OB_SingletonWorld::Get();
      if (!w) return nullptr;
    }
    // Made outside the lock: the new object registers itself (and takes the lock) as it is made.
    engine::Node* n = w->CreateRoot(T::kName);
    T* t = n->AddComponent<T>();
    std::lock_guard lock(Mutex());
    if (!Slot()) Slot() = engine::Ref<T>(t);
    return Slot().Get();
  }
  static bool Exists() {
    std::lock_guard lock(Mutex());
    return static_cast<bool>(Slot());
  }
  static void Reset() {
    std::lock_guard lock(Mutex());
    Slot().Reset();
    IsQuit() = false;
  }
  // The world new instances are made in (the main scene's).
  static void SetWorld(engine::World* world) { OB_SingletonWorld::Get() = world; }

 protected:
  // The first object made registers itself.
  void RegisterSelf(T* self) {
    std::lock_guard lock(Mutex());
    if (!Slot()) Slot() = engine::Ref<T>(self);
  }
  void OnDestroy() override {
    std::lock_guard lock(Mutex());
    IsQuit() = true;
    Slot().Reset();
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
  static bool& IsQuit() {
    static bool quit = false;
    return quit;
  }
};

}  // namespace OmbrelSDK
