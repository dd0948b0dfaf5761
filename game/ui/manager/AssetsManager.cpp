#include "game/ui/manager/AssetsManager.h"

#include <algorithm>
#include <exception>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/inside_room/InsideRoom.h"

namespace CoreUI {

using engine::LayoutHandle;
using engine::Node;

void AssetsManager::SpawnNewScreen(const std::string& key, Node* parentTrans, bool needReleaseAll, Action act) {
  Spawn(Group::Screens, key, parentTrans, needReleaseAll, std::move(act));
}
void AssetsManager::SpawnNewPopup(const std::string& key, Node* parentTrans, bool needReleaseAll, Action act) {
  Spawn(Group::Popups, key, parentTrans, needReleaseAll, std::move(act));
}
void AssetsManager::SpawnNewAsset(const std::string& key, Node* parentTrans, bool needReleaseAll, Action act) {
  Spawn(Group::Assets, key, parentTrans, needReleaseAll, std::move(act));
}
void AssetsManager::SpawnNewFurnitureRoom(const std::string& key, Node* parentTrans, bool needReleaseAll,
                                          Action act) {
  Spawn(Group::Rooms, key, parentTrans, needReleaseAll, std::move(act));
}

void AssetsManager::Request(Group group, const std::string& key, bool releaseFirst, Binding binding, Action act) {
  if (binding.has && binding.has()) {
    if (act) act();
    return;
  }
  Spawn(group, key, nullptr, releaseFirst, std::move(act), std::move(binding));
}

void AssetsManager::Spawn(Group group, const std::string& key, Node* parent, bool needReleaseAll, Action act,
                          Binding binding) {
  StartCoroutine(SpawnRoutine(group, key, engine::Ref<Node>(parent), needReleaseAll, std::move(act),
                              std::move(binding)));
}

engine::Task AssetsManager::SpawnRoutine(Group group, std::string key, engine::Ref<Node> parentRef,
                                         bool needReleaseAll, Action act, Binding binding) {
  // 1. One load per key at a time.
  while (IsLoading(key)) co_await engine::NextFrame();
  loading_.push_back(key);
  // Leaves the loading list however the routine ends; if it ends because the spawner itself is
  // being torn down, there is no list left to touch.
  struct Done {
    std::vector<std::string>& list;
    std::string key;
    std::weak_ptr<const void> owner;
    ~Done() {
      if (owner.expired()) return;
      if (auto it = std::find(list.begin(), list.end(), key); it != list.end()) list.erase(it);
    }
  } done{loading_, key, LifeToken()};

  // 2. The group's layer unless a parent was given.
  Node* parent = parentRef ? parentRef.Get() : Parent(group);
  auto* assets = world().Get<engine::Assets>();
  // Nothing is released for a key that cannot be made: the current screen stays.
  if (!assets || !parent || !assets->layouts().Contains(key)) {
    engine::log::Error("AssetsManager: cannot spawn \"{}\": {}", key,
                       !assets ? "no assets service" : !parent ? "no parent layer" : "no layout of that key");
    co_return;
  }

  // 3. Replacing spawns free what they replace: the coordinator forgets those instances now,
  // they go once the new one exists, and come back if it cannot be built.
  std::vector<Taken> taken;
  if (needReleaseAll) {
    switch (group) {
      case Group::Screens:
        taken.push_back(TakeGroup(Group::Screens));
        taken.push_back(TakeGroup(Group::Popups));
        break;
      case Group::Popups: taken.push_back(TakeGroup(Group::Popups)); break;
      case Group::Assets: taken.push_back(TakeGroup(Group::Assets)); break;
      case Group::Rooms: taken.push_back(TakeGroup(Group::Rooms)); break;
    }
  }

  // 4. Instantiate and wait until the instance exists.
  LayoutHandle handle = assets->InstantiateAsync(key, parent);
  while (handle.status() == LayoutHandle::Status::Pending) co_await engine::NextFrame();
  Node* instance = handle.Instance();
  if (!instance) {
    engine::log::Error("AssetsManager: layout \"{}\" could not be instantiated; the current screen stays", key);
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) PutBack(*it);
    co_return;
  }
  for (Taken& t : taken) ReleaseTaken(t);
  if (!taken.empty()) ReleaseMemory();

  // 5. The group's most recent instance, inactive until its Show.
  CurrentRef(group) = engine::Ref<Node>(instance);
  instance->SetActive(false);
  // 6. On top, upright and at scale 1; loose assets keep their layout's transform.
  if (group != Group::Assets) {
    instance->SetAsLastSibling();
    instance->SetLocalScale(1.0f);
    instance->SetLocalEulerAngles({0, 0, 0});
  }
  // 7.
  List(group).push_back(handle);
  if (binding.bind) {
    binding.bind(instance);
    if (binding.clear) clears_.push_back({handle, std::move(binding.clear), std::move(binding.bind)});
  }
  // 8. On the real clock the layout's interface pictures decode on the asset workers: its
  // action (the Show) waits until they are in, two seconds at most, so nothing opens with
  // holes. Nothing waits on the virtual clock, where they are decoded as the layout is built.
  if (engine::PicturesPending(*instance)) {
    const engine::Ref<Node> made(instance);
    const engine::World* w = &world();
    const double until = w->time.realtimeSinceStartup + kPictureWaitSeconds;
    auto in = engine::WaitUntil([made, w, until] {
      return !made || !engine::PicturesPending(*made) || w->time.realtimeSinceStartup >= until;
    });
    co_await in;
    if (!made) {
      engine::log::Warn("AssetsManager: \"{}\" was released while its pictures loaded", key);
      co_return;
    }
  }
  // 9. Its texts are rasterised ahead, a share a frame, so the frame that first shows it does
  // not render them all.
  if (prepareTexts) {
    const engine::Ref<Node> made(instance);
    while (made && !engine::PrepareTexts(*made, kPrepareBudgetMs)) co_await engine::NextFrame();
    if (!made) {
      engine::log::Warn("AssetsManager: \"{}\" was released while its texts were prepared", key);
      co_return;
    }
  }
  co_await engine::EndOfFrame();
  // 10. A failing action is dropped; the spawner goes on.
  if (act) {
    try {
      act();
    } catch (const std::exception& e) {
      engine::log::Error("AssetsManager: action after spawning \"{}\" failed: {}", key, e.what());
    } catch (...) {
      engine::log::Error("AssetsManager: action after spawning \"{}\" failed", key);
    }
  }
}

void AssetsManager::SpawnInsideRoom(int id, Action act) {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  const std::string key = InsideRoomKey(id);
  if (ui->insideRoom && ui->insideRoom->id == id) {
    if (act) act();
    return;
  }
  if (!ui->CheckSpawnable(key)) return;
  Binding binding{
      [] { return false; },
      [](Node*) {
        AssetsManager* am = AssetsManager::Instance();
        UIManager* u = UIManager::Instance();
        Node* n = am ? am->Current(Group::Rooms) : nullptr;
        if (u) u->insideRoom = n ? n->GetComponent<InsideRoom>() : nullptr;
      },
      [] {
        UIManager* u = UIManager::Instance();
        if (!u) return;
        if (u->insideRoom) u->insideRoom->ReleasePictures();
        u->insideRoom.Reset();
      }};
  Spawn(Group::Rooms, key, nullptr, true, std::move(act), std::move(binding));
}

void AssetsManager::ReleaseAllScreen() { ReleaseGroup(Group::Screens); }
void AssetsManager::ReleaseAllPopup() { ReleaseGroup(Group::Popups); }
void AssetsManager::ReleaseAllAsset() { ReleaseGroup(Group::Assets); }
void AssetsManager::ReleaseAllFurnitureRoom() { ReleaseGroup(Group::Rooms); }

void AssetsManager::ReleaseGroup(Group group) {
  auto& list = List(group);
  while (!list.empty()) {
    LayoutHandle h = list.front();
    list.erase(list.begin());
    // The coordinator forgets the instance now, not when the deferred destroy lands, so a
    // request later in this frame makes a new one instead of reusing the dying one.
    for (auto it = clears_.begin(); it != clears_.end();) {
      if (it->handle == h) {
        if (it->fn) it->fn();
        it = clears_.erase(it);
      } else {
        ++it;
      }
    }
    if (h.IsValid()) h.Release();
  }
  ReleaseMemory();
}

AssetsManager::Taken AssetsManager::TakeGroup(Group group) {
  Taken t{group, CurrentRef(group), std::move(List(group)), {}};
  List(group).clear();
  for (const LayoutHandle& h : t.handles) {
    for (auto it = clears_.begin(); it != clears_.end();) {
      if (it->handle == h) {
        if (it->fn) it->fn();
        t.clears.push_back(std::move(*it));
        it = clears_.erase(it);
      } else {
        ++it;
      }
    }
  }
  return t;
}

void AssetsManager::PutBack(Taken& t) {
  auto& list = List(t.group);
  std::vector<LayoutHandle> kept;
  for (const LayoutHandle& h : t.handles)
    if (h.IsValid()) kept.push_back(h);
  list.insert(list.begin(), kept.begin(), kept.end());
  if (!CurrentRef(t.group) || CurrentRef(t.group)->IsDestroying()) CurrentRef(t.group) = t.current;
  // The coordinator's references point at them again, each through its own bind step (which
  // reads the group's most recent instance).
  const engine::Ref<Node> current = CurrentRef(t.group);
  for (Clear& c : t.clears) {
    Node* n = c.handle.Instance();
    if (!n) continue;
    CurrentRef(t.group) = engine::Ref<Node>(n);
    if (c.bind) c.bind(n);
    clears_.push_back(std::move(c));
  }
  CurrentRef(t.group) = current;
}

void AssetsManager::ReleaseTaken(Taken& t) {
  for (Clear& c : t.clears) c.fn = nullptr;  // already run when taken
  for (LayoutHandle& h : t.handles)
    if (h.IsValid()) h.Release();
}

void AssetsManager::ReleaseMemory() {
  try {
    if (auto* assets = world().Get<engine::Assets>()) assets->ReleaseUnusedMemory();
  } catch (const std::exception& e) {
    engine::log::Warn("AssetsManager: releasing memory failed: {}", e.what());
  } catch (...) {
  }
}

Node* AssetsManager::Current(Group group) const {
  switch (group) {
    case Group::Screens: return currentScreen.Get();
    case Group::Popups: return currentPopup.Get();
    case Group::Assets: return currentAsset.Get();
    case Group::Rooms: return currentFurnitureRoom.Get();
  }
  return nullptr;
}

const std::vector<LayoutHandle>& AssetsManager::Loaded(Group group) const {
  return const_cast<AssetsManager*>(this)->List(group);
}

bool AssetsManager::IsLoading(const std::string& key) const {
  return std::find(loading_.begin(), loading_.end(), key) != loading_.end();
}

std::vector<LayoutHandle>& AssetsManager::List(Group group) {
  switch (group) {
    case Group::Screens: return lstLoadedScreen;
    case Group::Popups: return lstLoadedPopup;
    case Group::Assets: return lstLoadedAsset;
    case Group::Rooms: break;
  }
  return lstLoadedFurnitureRoom;
}

engine::Ref<Node>& AssetsManager::CurrentRef(Group group) {
  switch (group) {
    case Group::Screens: return currentScreen;
    case Group::Popups: return currentPopup;
    case Group::Assets: return currentAsset;
    case Group::Rooms: break;
  }
  return currentFurnitureRoom;
}

Node* AssetsManager::Parent(Group group) const {
  switch (group) {
    case Group::Screens: return screenTrans.Get();
    case Group::Popups: return popupTrans.Get();
    case Group::Assets: return assetTrans.Get();
    case Group::Rooms: return furnitureTrans.Get();
  }
  return nullptr;
}

}  // namespace CoreUI
