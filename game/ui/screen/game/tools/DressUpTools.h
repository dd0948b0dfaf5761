#pragma once
// The player's own tools on the dress-up screen, beside the usual controls: a step-back history
// of the look (back and forward, Ctrl+Z / Ctrl+Shift+Z), the look as a short code copied to and
// pasted from the clipboard, a lock on each category tab that the shuffle leaves alone, and a
// search over every category's item names with filters (owned, locked, favourites, the theme's
// hint items). Favourites are marked on the cells (right click or a long press).
//
// The history watches the doll rather than the controls: whatever changed the look (a tap, a
// colour, undo, a shuffle, a paste) is one step, and walking the history never writes the
// store (the look is saved where it always was, on leaving the screen).
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/admintool/ItemData.h"
#include "game/character/LookHistory.h"

namespace engine {
class Button;
class InputField;
class Node;
class Image;
}  // namespace engine

namespace CoreUI {

class GameScreen;

class DressUpTools : public engine::Component {
 public:
  using CategoryData = SimpleDoll::Tool::CategoryData;
  using ItemData = SimpleDoll::Tool::ItemData;
  static constexpr const char* kSearchTab = "Search";

  // ---- set by the layout ----
  engine::Ref<GameScreen> screen;
  engine::Ref<engine::Button> historyBackBtn, historyForwardBtn, copyLookBtn, pasteLookBtn, searchBtn, closeSearchBtn;
  engine::Ref<engine::Node> searchBar, tabStrip;
  engine::Ref<engine::InputField> searchInput;
  struct Filter {
    std::string name;  // owned, locked, favourites, hints
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Node> onGO;
    bool on = false;
  };
  std::vector<Filter> filters;
  // One per tab of the screen, in the same order; the lock's two faces.
  struct TabLock {
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Node> lockedGO, unlockedGO;
  };
  std::vector<TabLock> locks;

  SimpleDoll::LookHistory history;

  // The screen is uncovered: a new look's history is the doll's look alone; coming back to the
  // same look (from the photo studio, the screen never left) keeps its history.
  void BeginLook();
  // With the screen's other controls: out of the way while the photo studio shows, and back.
  void HideControls();
  void ShowControls();
  void StepBack();
  void StepForward();
  void CopyLook();
  void PasteLook();
  // Dresses the doll in a look code (from the clipboard or a dropped picture); the toast says
  // how it went. False when nothing changed.
  bool PasteCode(const std::string& text);

  void OpenSearch();
  void CloseSearch();
  bool IsSearching() const { return searching_; }
  // The search results as a tab of their own (listed items of shown categories, in order).
  std::shared_ptr<const CategoryData> SearchResults() const;
  void ToggleFilter(const std::string& name);

  void ToggleLock(size_t tab);
  // After a shuffle drew a new look over `before`: the locked categories get theirs back.
  void KeepLocked(const std::string& before);

  // Favourites (by item key), kept in the store.
  static bool IsFavourite(const std::string& itemKey);
  // Marks or unmarks the item; false (and the player told) when the store refused it.
  static bool ToggleFavourite(const ItemData& item);

  // The screen's tools while one exists.
  static DressUpTools* Live();

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Wear(const std::string& outfit);
  void RefreshButtons();
  void RefreshLocks();
  void ShowResults();
  static bool IsOwned(const ItemData& item);
  bool Keeps(const ItemData& item) const;

  bool begun_ = false;
  bool searching_ = false;
  std::shared_ptr<const CategoryData> tabBeforeSearch_;
};

// Builds the tools onto the dress-up screen's layout (called by BuildGameScreen).
DressUpTools* BuildDressUpTools(GameScreen* screen, engine::Node* root, engine::Node* panel);

}  // namespace CoreUI
