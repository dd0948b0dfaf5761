/*
 * Gives the dress-up screen look history, look codes, wardrobe search, shuffle locks and
 * favourites. BeginLook starts the history, and LateUpdate then samples the doll, so changes made
 * by any control are picked up without that control reporting them. History steps, pasted codes
 * and restored locks all dress the doll through Wear. Search lends the screen a temporary tab and
 * puts the earlier one back on closing, while locks and favourites are read from the store
 * whenever they are needed.
 */
#include "game/ui/screen/game/tools/DressUpTools.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Clipboard.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/character/CategoryController.h"
#include "game/character/CharacterController.h"
#include "game/character/OutfitCode.h"
#include "game/character/OutfitRules.h"
#include "game/character/WardrobeSearch.h"
#include "game/system/DataBaseManager.h"
#include "game/system/PlayerTools.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/BodyTabItem.h"
#include "game/ui/screen/game/BodyTypeScroller.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/game/tools/LookDrop.h"

namespace CoreUI {

namespace {

// Set in Awake and cleared in OnDestroy; Live gives null outside that span.
engine::Ref<DressUpTools> g_liveTools;

DataCore::DataBaseManager* DressUpToolsDb() { return DataCore::DataBaseManager::Instance(); }

// Makes a fresh PlayerTools for each call, with a null store when there is no database.
SimpleDoll::PlayerTools Store() {
  auto* db = DressUpToolsDb();
  return SimpleDoll::PlayerTools(db ? db->store() : nullptr);
}

SimpleDoll::CharacterController* Doll() {
  UIManager* ui = UIManager::Instance();
  return ui ? ui->player.Get() : nullptr;
}

void Toast(const std::string& text) {
  if (UIManager* ui = UIManager::Instance()) ui->ShowNotification(text, 1.5f);
}

// Gives 0 for a name without a category number, which ToggleLock takes as "cannot be locked".
int CategoryNumberOf(const std::string& categoryName) {
  int n = 0;
  return SimpleDoll::Tool::CategoryNumber(categoryName, &n) ? n : 0;
}

}  // namespace

DressUpTools* DressUpTools::Live() { return g_liveTools.Get(); }

// Listeners are attached here once, so the buttons, filters and locks must be filled in before
// this runs.
void DressUpTools::Awake() {
  g_liveTools = engine::Ref<DressUpTools>(this);
  auto hook = [this](engine::Ref<engine::Button>& b, void (DressUpTools::*fn)()) {
    if (b) b->AddListener([this, fn] { (this->*fn)(); });
  };
  hook(historyBackBtn, &DressUpTools::StepBack);
  hook(historyForwardBtn, &DressUpTools::StepForward);
  hook(copyLookBtn, &DressUpTools::CopyLook);
  hook(pasteLookBtn, &DressUpTools::PasteLook);
  hook(searchBtn, &DressUpTools::OpenSearch);
  hook(closeSearchBtn, &DressUpTools::CloseSearch);
  for (auto& f : filters)
    if (f.button) f.button->AddListener([this, name = f.name] { ToggleFilter(name); });
  // The captured index serves as the tab index in ToggleLock, so locks must keep the order of the
  // screen's tabs.
  for (size_t i = 0; i < locks.size(); ++i)
    if (locks[i].button) locks[i].button->AddListener([this, i] { ToggleLock(i); });
  if (searchInput) searchInput->onValueChanged.AddListener([this](const std::string&) { ShowResults(); });
  if (searchBar) searchBar->SetActive(false);
  RefreshButtons();
}

void DressUpTools::OnDisable() {
  // Leaving the screen ends the look: its history goes with it.
  begun_ = false;
  if (searching_) CloseSearch();
}

void DressUpTools::OnDestroy() {
  // Another instance may have registered itself already; its reference must not be cleared by the
  // old one.
  if (g_liveTools.Get() == this) g_liveTools.Reset();
}

// ---- history ------------------------------------------------------------------------------

void DressUpTools::BeginLook() {
  SimpleDoll::CharacterController* doll = Doll();
  const std::string look = doll ? doll->GetDataAllItem() : std::string();
  // OnDisable clears begun_, so a return after leaving the screen starts afresh even with an
  // identical look. Without that break, a matching look keeps its steps.
  if (!begun_ || look != history.current()) history.Reset(look);
  // With no doll the history stays off: stepping and sampling both test this flag.
  begun_ = doll != nullptr;
  RefreshLocks();
  RefreshButtons();
  // A look dropped on the home screen is worn now, as the look's first step.
  if (auto* inbox = world().Get<LookInbox>(); inbox && !inbox->code.empty()) {
    // The code is taken out and cleared before pasting, so it is used once, even if the paste is
    // refused. The history was reset above, so the look worn before the drop remains its starting
    // point.
    const std::string code = std::move(inbox->code);
    inbox->code.clear();
    PasteCode(code);
  }
}

void DressUpTools::HideControls() {
  // Closing the search brings the tab strip back, and it has to happen while the screen can still
  // refill its grid.
  if (searching_) CloseSearch();
  for (auto* b : {&historyBackBtn, &historyForwardBtn, &copyLookBtn, &pasteLookBtn, &searchBtn})
    if (*b) (*b)->node().SetActive(false);
}

void DressUpTools::ShowControls() {
  for (auto* b : {&historyBackBtn, &historyForwardBtn, &copyLookBtn, &pasteLookBtn, &searchBtn})
    if (*b) (*b)->node().SetActive(true);
}

void DressUpTools::LateUpdate() {
  if (!begun_) return;
  SimpleDoll::CharacterController* doll = Doll();
  if (!doll) return;
  // Runs late in the frame, so several changes made in one frame are sampled together as one look.
  if (history.Record(doll->GetDataAllItem())) RefreshButtons();
}

// Dresses the doll and then refreshes the marks on used items and the visible body types, which
// would otherwise still show the previous look. It does not touch the history itself.
void DressUpTools::Wear(const std::string& outfit) {
  SimpleDoll::CharacterController* doll = Doll();
  if (!doll) return;
  doll->QuickSetItem(outfit);
  if (GameScreen* s = screen.Get()) {
    s->RefreshUsedItems();
    if (s->bodyTypeScroll) s->bodyTypeScroll->RefreshVisible();
  }
}

void DressUpTools::StepBack() {
  // begun_ is tested first, so the history position does not move when there is no look to walk.
  if (!begun_ || !history.Back()) return;
  Wear(history.current());
  RefreshButtons();
}

void DressUpTools::StepForward() {
  if (!begun_ || !history.Forward()) return;
  Wear(history.current());
  RefreshButtons();
}

void DressUpTools::RefreshButtons() {
  if (historyBackBtn) historyBackBtn->interactable = begun_ && history.CanBack();
  if (historyForwardBtn) historyForwardBtn->interactable = begun_ && history.CanForward();
}

// ---- look codes ---------------------------------------------------------------------------

void DressUpTools::CopyLook() {
  SimpleDoll::CharacterController* doll = Doll();
  auto* clipboard = world().Get<engine::Clipboard>();
  if (!doll || !clipboard) return;
  clipboard->SetText(SimpleDoll::OutfitCode::Encode(doll->combinedSkins));
  Toast("Look code copied");
}

void DressUpTools::PasteLook() {
  auto* clipboard = world().Get<engine::Clipboard>();
  if (clipboard) PasteCode(clipboard->GetText());
}

bool DressUpTools::PasteCode(const std::string& text) {
  namespace Code = SimpleDoll::OutfitCode;
  SimpleDoll::CharacterController* doll = Doll();
  if (!doll) return false;
  // Candidates come from the wardrobe's current category list, so the code is matched against the
  // items this wardrobe has.
  const Code::Decoded d = Code::Decode(text, Code::Candidates(SimpleDoll::CategoryController::CategoryDataList()));
  switch (d.status) {
    case Code::Status::Malformed: return Toast("No look code to paste"), false;
    case Code::Status::Checksum: return Toast("That look code is damaged"), false;
    case Code::Status::Version: return Toast("That look code is from another version"), false;
    default: break;
  }
  // What this wardrobe has is worn, locked items too, as a shuffle puts them on; an entry it
  // does not have stays as the doll wears it now.
  SimpleDoll::Outfit look = doll->combinedSkins;
  // Grows the look to the longer of the two and fills new places with kBase. If the doll has 18
  // entries and the code 20, two are added; if the code has 16, the doll's last two stay as they
  // are.
  look.resize(std::max(look.size(), d.outfit.size()), SimpleDoll::OutfitRules::kBase);
  for (size_t i = 0; i < d.outfit.size(); ++i)
    if (!d.outfit[i].empty()) look[i] = d.outfit[i];
  const std::string outfit = SimpleDoll::OutfitRules::Join(look);
  std::string why;
  // Checked before Wear, so a refused look leaves the doll unchanged.
  if (!SimpleDoll::OutfitRules::IsOutfitString(outfit, &why)) {
    engine::log::Warn("DressUpTools: a pasted look did not make an outfit ({}); nothing changed", why);
    return Toast("That look code is damaged"), false;
  }
  Wear(outfit);
  if (d.unknown > 0)
    Toast(d.unknown == 1 ? "1 item of that look is not in this wardrobe"
                         : std::to_string(d.unknown) + " items of that look are not in this wardrobe");
  else
    Toast("Look pasted");
  return true;
}

// ---- search -------------------------------------------------------------------------------

bool DressUpTools::IsOwned(const ItemData& item) {
  auto* db = DressUpToolsDb();
  // An item costing 0 or less counts as owned even without a database; a priced one then counts as
  // not owned.
  return item.cost <= 0 || (db && db->GetUnlockedItemUI(item.GetItemKey()));
}

// Active filters must all agree. A priced item not yet unlocked passes "locked" and fails "owned",
// so turning both on leaves nothing. With no filter on, everything passes.
bool DressUpTools::Keeps(const ItemData& item) const {
  for (const Filter& f : filters) {
    if (!f.on) continue;
    if (f.name == "owned" && !IsOwned(item)) return false;
    if (f.name == "locked" && IsOwned(item)) return false;
    if (f.name == "favourites" && !IsFavourite(item.GetItemKey())) return false;
    if (f.name == "hints") {
      const GameScreen* s = screen.Get();
      if (!s || std::find(s->lstHintItemName.begin(), s->lstHintItemName.end(), item.GetItemKey()) ==
                    s->lstHintItemName.end())
        return false;
    }
  }
  return true;
}

std::shared_ptr<const DressUpTools::CategoryData> DressUpTools::SearchResults() const {
  std::vector<CategoryData> shown;
  for (const CategoryData& c : SimpleDoll::CategoryController::CategoryDataList())
    if (c.isShow) shown.push_back(c);
  // The matches are copied into a new tab, so the result does not depend on the local list of
  // shown categories, which is gone after the return.
  CategoryData out(kSearchTab);
  const std::string query = searchInput ? searchInput->text() : std::string();
  for (const ItemData* item :
       SimpleDoll::WardrobeSearch::Find(shown, query, [this](const ItemData& i) { return i.isShow && Keeps(i); }))
    out.listItem.push_back(*item);
  return std::make_shared<const CategoryData>(std::move(out));
}

void DressUpTools::OpenSearch() {
  GameScreen* s = screen.Get();
  // A second opening would store the search tab itself as the tab to return to.
  if (!s || searching_) return;
  searching_ = true;
  tabBeforeSearch_ = s->currentTab;
  if (searchBar) searchBar->SetActive(true);
  if (tabStrip) tabStrip->SetActive(false);
  if (searchInput) searchInput->ActivateInputField();
  ShowResults();
}

void DressUpTools::CloseSearch() {
  if (!searching_) return;
  // Cleared first, so a text change raised while the field is shut down finds ShowResults
  // inactive.
  searching_ = false;
  if (searchInput) {
    searchInput->DeactivateInputField();
    searchInput->SetTextWithoutNotify("");
  }
  for (Filter& f : filters) {
    f.on = false;
    if (f.onGO) f.onGO->SetActive(false);
  }
  if (searchBar) searchBar->SetActive(false);
  if (tabStrip) tabStrip->SetActive(true);
  GameScreen* s = screen.Get();
  // On an inactive screen the bar, field and filters are still reset, but the tab and grid are
  // left alone.
  if (!s || !s->IsActiveAndEnabled()) return;
  if (tabBeforeSearch_) s->currentTab = tabBeforeSearch_;
  tabBeforeSearch_.reset();
  s->RefreshUsedItems();
  s->FillGrid();
}

void DressUpTools::ToggleFilter(const std::string& name) {
  for (Filter& f : filters)
    if (f.name == name) {
      f.on = !f.on;
      if (f.onGO) f.onGO->SetActive(f.on);
    }
  // OpenSearch fills the grid itself, so either branch shows the results once.
  if (!searching_) OpenSearch();
  else ShowResults();
}

void DressUpTools::ShowResults() {
  GameScreen* s = screen.Get();
  if (!s || !searching_) return;
  // A new tab is built for each text or filter change; the tab saved by OpenSearch stays
  // untouched.
  s->currentTab = SearchResults();
  s->RefreshUsedItems();
  s->FillGrid();
}

// ---- shuffle locks ------------------------------------------------------------------------

void DressUpTools::ToggleLock(size_t tab) {
  GameScreen* s = screen.Get();
  if (!s || tab >= s->tabs.size() || !s->tabs[tab]) return;
  const int n = CategoryNumberOf(s->tabs[tab]->myData.categoryName);
  if (n <= 0) return;
  // The new state is the opposite of the stored one: a number absent from the set has count 0, so
  // it becomes locked.
  const bool on = Store().ShuffleLocks().count(n) == 0;
  // A failed save returns before the icons are redrawn, so they keep showing the earlier state.
  if (!Store().SetShuffleLock(n, on)) return UIManager::TellSaveFailed();
  RefreshLocks();
}

void DressUpTools::RefreshLocks() {
  GameScreen* s = screen.Get();
  if (!s) return;
  const std::set<int> locked = Store().ShuffleLocks();
  // Stops at the shorter list, and an empty tab entry shows as unlocked.
  for (size_t i = 0; i < locks.size() && i < s->tabs.size(); ++i) {
    const bool on = s->tabs[i] && locked.count(CategoryNumberOf(s->tabs[i]->myData.categoryName)) > 0;
    if (locks[i].lockedGO) locks[i].lockedGO->SetActive(on);
    if (locks[i].unlockedGO) locks[i].unlockedGO->SetActive(!on);
  }
}

void DressUpTools::KeepLocked(const std::string& before) {
  SimpleDoll::CharacterController* doll = Doll();
  const std::set<int> locked = Store().ShuffleLocks();
  // With nothing locked the shuffled look stands, and the doll is not dressed a second time.
  if (!doll || locked.empty()) return;
  SimpleDoll::Outfit look = doll->combinedSkins;
  // Works on a copy of the shuffled look and puts the locked categories' entries from `before`
  // back into it.
  SimpleDoll::OutfitRules::KeepLocked(SimpleDoll::OutfitRules::Split(before), look, locked);
  Wear(SimpleDoll::OutfitRules::Join(look));
}

// ---- favourites ---------------------------------------------------------------------------

bool DressUpTools::IsFavourite(const std::string& itemKey) { return Store().IsFavourite(itemKey); }

bool DressUpTools::ToggleFavourite(const ItemData& item) {
  const std::string key = item.GetItemKey();
  if (!Store().SetFavourite(key, !IsFavourite(key))) {
    UIManager::TellSaveFailed();
    return false;
  }
  // The favourites filter may now include or drop this item, so open results are rebuilt.
  if (DressUpTools* t = Live(); t && t->searching_) t->ShowResults();
  return true;
}

}  // namespace CoreUI
