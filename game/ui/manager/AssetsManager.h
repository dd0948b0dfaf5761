#pragma once
// The spawner: makes every screen, popup, loose object and room from its layout key, under the
// group's parent layer, keeps the handles, and releases whole groups when a new screen replaces
// the old ones. The coordinator's spawn operations are its callers; they pass a bind step that
// stores the new instance in the coordinator's reference and a clear step that empties it again
// when the instance is released.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Layouts.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/extensions/BSingleton.h"

namespace CoreUI {

class AssetsManager : public engine::Component, public game::BSingleton<AssetsManager> {
 public:
  using Action = std::function<void()>;
  enum class Group { Screens, Popups, Assets, Rooms };

  // What a per-thing request does with the instance it made.
  struct Binding {
    std::function<bool()> has;                    // the coordinator already holds a live one
    std::function<void(engine::Node*)> bind;      // store it (on the group's most recent instance)
    std::function<void()> clear;                  // forget it: its instance is being released
  };

  AssetsManager() { RegisterSelf(this); }

  // Longest a spawned layout waits for its pictures before its action runs anyway.
  static constexpr double kPictureWaitSeconds = 2.0;
  // Rasterise a spawned layout's texts before its action, kPrepareBudgetMs a frame (the real
  // clock; on the virtual clock they render when first drawn, as scripts' frames expect).
  bool prepareTexts = false;
  static constexpr double kPrepareBudgetMs = 3.0;

  // Parent layers; set when the main scene is built.
  engine::Ref<engine::Node> screenTrans, popupTrans, assetTrans, furnitureTrans;
  // The group's most recent instance.
  engine::Ref<engine::Node> currentScreen, currentPopup, currentAsset, currentFurnitureRoom;
  std::vector<engine::LayoutHandle> lstLoadedScreen, lstLoadedPopup, lstLoadedAsset, lstLoadedFurnitureRoom;

  // Group spawn routines (run across frames). A key that cannot be made (not registered, no
  // parent layer) stops the routine before it releases anything; a layout whose build fails
  // puts back what a replacing spawn was about to release. Either way `act` never runs and
  // the current screen stays in place.
  void SpawnNewScreen(const std::string& key, engine::Node* parentTrans, bool needReleaseAll, Action act);
  void SpawnNewPopup(const std::string& key, engine::Node* parentTrans, bool needReleaseAll, Action act);
  void SpawnNewAsset(const std::string& key, engine::Node* parentTrans, bool needReleaseAll, Action act);
  void SpawnNewFurnitureRoom(const std::string& key, engine::Node* parentTrans, bool needReleaseAll, Action act);

  // A per-thing request: `act` at once when the coordinator holds a live instance, else the
  // group routine makes one, `binding.bind` stores it and `act` runs.
  void Request(Group group, const std::string& key, bool releaseFirst, Binding binding, Action act);

  // The room content of room `id` ("insideRoom" + id) into the coordinator's `insideRoom`: made
  // when the coordinator holds none or another room's (which it replaces: one room at a time),
  // else `act` at once. Releasing it drops its pictures at once, not when its nodes go.
  void SpawnInsideRoom(int id, Action act);
  static std::string InsideRoomKey(int id) { return "insideRoom" + std::to_string(id); }

  void ReleaseAllScreen();
  void ReleaseAllPopup();
  void ReleaseAllAsset();
  void ReleaseAllFurnitureRoom();
  void ReleaseMemory();

  // The group's most recent instance.
  engine::Node* Current(Group group) const;
  const std::vector<engine::LayoutHandle>& Loaded(Group group) const;
  // True while a load of this key is running.
  bool IsLoading(const std::string& key) const;
  // Whether a layout is registered under this key (the spawner can make it).
  bool CanMake(const std::string& key) const;

 private:
  // A coordinator reference into a live instance, emptied when that instance is released.
  struct Clear {
    engine::LayoutHandle handle;
    std::function<void()> fn;
    std::function<void(engine::Node*)> bind;  // stores it again when a failed spawn puts it back
  };
  // What a replacing spawn took out of its groups: released once the new instance exists,
  // put back when it cannot be made.
  struct Taken {
    Group group;
    engine::Ref<engine::Node> current;
    std::vector<engine::LayoutHandle> handles;
    std::vector<Clear> clears;
  };
  Taken TakeGroup(Group group);
  void PutBack(Taken& taken);
  void ReleaseTaken(Taken& taken);
  engine::Task SpawnRoutine(Group group, std::string key, engine::Ref<engine::Node> parent, bool needReleaseAll,
                            Action act, Binding binding);
  void Spawn(Group group, const std::string& key, engine::Node* parent, bool needReleaseAll, Action act,
             Binding binding = {});
  void ReleaseGroup(Group group);
  std::vector<engine::LayoutHandle>& List(Group group);
  engine::Ref<engine::Node>& CurrentRef(Group group);
  engine::Node* Parent(Group group) const;

  std::vector<Clear> clears_;
  std::vector<std::string> loading_;
};

}  // namespace CoreUI
