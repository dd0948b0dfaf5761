/*
 * Runs the dressing-up: it picks the category on show, tracks what the doll wears, changes the
 * doll, and leads on to scoring or back home. Show resets the state and lays the screen out, then
 * animates it in and fills the grid once the transition lifts. The grid cells read currentTab,
 * lstUsedItem and lstHintItemName, so these are brought up to date before the grid is filled or
 * redrawn. Taps on tabs and cells come in through ShowFullBodyPartType and ShowChoosedBodyPart.
 * isSubmit marks the stage after the tick button, where back returns to dressing instead of going
 * home.
 */
#include "game/ui/screen/game/GameScreen.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/BackKeyButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/character/CategoryController.h"
#include "game/character/CharacterController.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ombrel_sdk/SDKManager.h"
#include "game/system/CONFIG.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/WalletCounter.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/BodyTabItem.h"
#include "game/ui/screen/game/GameServices.h"
#include "game/ui/screen/game/drop_gift/DropGiftItem.h"
#include "game/ui/screen/game/tools/DressUpTools.h"

namespace CoreUI {

namespace {

using engine::Vec2;
using SimpleDoll::Tool::CategoryData;
using SimpleDoll::Tool::ItemData;

// Controls take kEntranceSeconds to slide in and kHideSeconds to slide out; kTransitionWait is
// handed to the transition that leads home.
constexpr float kEntranceSeconds = 0.66f;
constexpr float kHideSeconds = 0.5f;
constexpr float kTransitionWait = 0.75f;

DataCore::DataBaseManager* GameDb() { return DataCore::DataBaseManager::Instance(); }

// A positive id means a themed battle. Having no manager gives -1, which is handled like any other
// id that is not positive.
int ThemeId() {
  UIManager* ui = UIManager::Instance();
  return ui ? ui->themeId : -1;
}

bool In(const std::string& v, std::initializer_list<const char*> set) {
  for (const char* s : set)
    if (v == s) return true;
  return false;
}

engine::Node* ButtonNode(const engine::Ref<engine::Button>& b) { return b ? &b->node() : nullptr; }

// Stops the node's tweens first, as one still running would move it off the spot again.
void PlaceAt(engine::Node* n, Vec2 p) {
  if (!n) return;
  engine::KillTweensOf(n->world(), n);
  n->SetAnchoredPosition(p);
}

// Replaces a move that is under way instead of competing with it.
void SlideTo(engine::Node* n, Vec2 p, float seconds, engine::Ease ease) {
  if (!n) return;
  engine::KillTweensOf(n->world(), n);
  engine::AnchorMove(n, p, seconds).SetEase(ease);
}

// With the tween's default ease.
void SlideTo(engine::Node* n, Vec2 p, float seconds) {
  if (!n) return;
  engine::KillTweensOf(n->world(), n);
  engine::AnchorMove(n, p, seconds);
}

// The screen that woke last. OnDestroy clears it just for its own instance, so an older screen
// going away does not drop a newer one.
engine::Ref<GameScreen> g_live;

}  // namespace

GameScreen* GameScreen::Live() { return g_live.Get(); }

// The doll belongs to the manager, not to this screen, so a flash cut short here has to give the
// tints back.
void GameScreen::OnDisable() { EndHairFlash(); }

void GameScreen::OnDestroy() {
  EndHairFlash();
  if (g_live.Get() == this) g_live.Reset();
}

void GameScreen::Awake() {
  g_live = engine::Ref<GameScreen>(this);
  // Null buttons are skipped, so a layout may leave some out.
  auto hook = [this](engine::Ref<engine::Button>& b, void (GameScreen::*fn)()) {
    if (b) b->AddListener([this, fn] { (this->*fn)(); });
  };
  hook(backBtn, &GameScreen::OnClickBackButton);
  if (backBtn) backBtn->node().AddComponent<engine::BackKeyButton>();  // Esc goes back too
  hook(undoBtn, &GameScreen::OnClickUndoButton);
  hook(shuffleBtn, &GameScreen::OnClickShuffleButton);
  hook(takeashotBtn, &GameScreen::OnClickTakeAShotButton);
  hook(tickBtn, &GameScreen::OnClickTickButton);
  hook(submitBtn, &GameScreen::OnClickSubmitButton);
}

// ---- Show ---------------------------------------------------------------------------------

void GameScreen::Show() {
  // What the last round left behind is cleared first. bonusPlayerPoint matters here, since
  // submission adds to it rather than setting it.
  HideAdSlots();
  HideDropGift();
  currentItem.reset();
  lstUsedItem.clear();
  lstAdsItemName.clear();
  tabIndex = 0;
  direction = 0;
  isSubmit = false;
  bonusPlayerPoint = 0;
  if (submitBtn) submitBtn->node().SetActive(true);
  // With the flag on, tab changes show no interstitial until an item has been tapped, which sets
  // this to true; with it off they may from the start.
  isClickedItemShowAds = !OmbrelSDK::OB_Data::GetBoolData(DataCore::CONFIG::CLICK_ITEM_SHOW_ADS);
  // Comes early because the entrance animation reads bottomHei and the grid reads the cell sizes,
  // both set there.
  MultiScreen();

  auto* db = GameDb();
  amountShuffle = db ? db->GetAmountShuffleCharacter() : 3;
  ShowShuffleUI();

  std::vector<const CategoryData*> shown;
  for (const CategoryData& c : SimpleDoll::CategoryController::CategoryDataList())
    if (c.isShow) shown.push_back(&c);
  // A tab's index counts shown categories only, and tabs left over are hidden.
  for (size_t i = 0; i < tabs.size(); ++i) {
    BodyTabItem* tab = tabs[i].Get();
    if (!tab) continue;
    tab->screen = this;
    if (i < shown.size()) tab->Init(static_cast<int>(i), *shown[i]);
    else tab->node().SetActive(false);
  }

  const int themeId = ThemeId();
  lstHintItemName = HintListFor(themeId);
  // The current tab is a fresh copy, ordered for the theme. With no category to show it is an
  // empty one rather than null.
  currentTab = std::make_shared<const CategoryData>(shown.empty() ? CategoryData()
                                                                  : StandardizedTabData(*shown.front(), themeId));
  AddImmersiveAdItem();
  RefreshUsedItems();
  HighlightTabs();

  // Set to the opposite of what the tab needs, so the first PlacePlayerUp sees a change and plays
  // its zoom effect.
  isScaleUp = !IsScaleUpCharacter();
  if (scrollTab) scrollTab->SetHorizontalNormalizedPosition(0);

  UIManager* ui = UIManager::Instance();
  // In a battle the tick button leads to submission; without a theme the photo button takes its
  // place.
  const bool battle = themeId > 0;
  if (takeashotBtn) takeashotBtn->node().SetActive(!battle);
  if (tickBtn) tickBtn->node().SetActive(battle);
  if (battle) {
    node().SetAsFirstSibling();
    if (ui)
      ui->StartDelayAction(0.25f, [themeId] {
        if (UIManager* u = UIManager::Instance()) u->SpawnHintPopup(themeId);
      });
  } else {
    node().SetAsLastSibling();
  }
  ShowMoney();

  engine::Ref<GameScreen> self(this);
  // Runs when the manager lifts the transition, or at once without a manager. The screen may be
  // gone by then, hence the Ref.
  auto uncovered = [self] {
    if (!self) return;
    GameScreen& s = *self;
    s.EntranceAnimation();
    s.PlacePlayerUp();
    if (s.bodyTypeScroll) s.bodyTypeScroll->node().SetActive(true);
    s.node().SetActive(true);
    if (auto* d = GameDb()) d->SetFirstShowGamePlay();
    if (s.tools) s.tools->BeginLook();
    UIManager* u = UIManager::Instance();
    if (u) {
      // One second lets the 0.66-second entrance finish before the rows are built.
      u->StartDelayAction(1, [self] {
        if (self) self->FillGrid();
      });
      // An archived look being edited gets its own background back. A look without a theme gets
      // the in-game one if there is no background screen to choose on.
      if (u->editArchiveId > 0) {
        if (auto* d = GameDb()) u->SetSecondBG(d->GetArchivesBackgroundId(u->editArchiveId));
      } else if (u->themeId <= 0 && !GameServices::HasBGSelectionScreen(s.world())) {
        u->SetInGameBG();
      }
    } else {
      s.FillGrid();
    }
    GameServices::ReloadBanner(s.world());
  };
  if (ui) ui->HideTransition(uncovered);
  else uncovered();
}

// Init reloads the list from currentTab, so this serves both the first fill and later tab changes.
// A failure is logged and the screen stays up.
void GameScreen::FillGrid() {
  if (!bodyTypeScroll) return;
  try {
    bodyTypeScroll->screen = this;
    // The doll may have changed since the tab was chosen (the home screen resets it while the
    // transition covers the change).
    RefreshUsedItems();
    bodyTypeScroll->node().SetActive(true);
    bodyTypeScroll->Init();
  } catch (const std::exception& e) {
    engine::log::Warn("GameScreen: filling the grid failed: {}", e.what());
  }
}

// The advertisement badge is more than a sign: OnClickShuffleButton reads it to decide whether a
// shuffle costs an advertisement.
void GameScreen::ShowShuffleUI() {
  const bool free = amountShuffle > 0;
  if (amountShuffleGO) amountShuffleGO->SetActive(free);
  if (amountShuffleTxt && free) amountShuffleTxt->SetText(std::to_string(amountShuffle));
  if (adsShuffleGO) adsShuffleGO->SetActive(!free);
}

// Rebuilds the list by asking the manager what is worn in the categories concerned. A category is
// asked for once, or its items would be listed twice. Without a manager or a tab the list ends up
// empty.
void GameScreen::RefreshUsedItems() {
  lstUsedItem.clear();
  UIManager* ui = UIManager::Instance();
  if (!ui || !currentTab) return;
  // A tab's own category, and those of the items it lists (search results span several).
  std::vector<std::string> categories{currentTab->categoryName};
  for (const ItemData& i : currentTab->listItem)
    if (std::find(categories.begin(), categories.end(), i.categoryName) == categories.end())
      categories.push_back(i.categoryName);
  for (const std::string& c : categories)
    for (const ItemData* item : ui->GetItemUse(c))
      if (item) lstUsedItem.push_back(*item);
}

void GameScreen::HideAdSlots() {
  if (nativeAd) nativeAd->SetActive(false);
  if (immersiveAd) immersiveAd->SetActive(false);
}

// ---- category data ------------------------------------------------------------------------

std::vector<std::string> GameScreen::HintListFor(int themeId) const {
  // Theme ids start at 1 and table rows at 0, so theme 3 reads row 2. The switched table serves
  // themes whose stored background is switched, and a replacing config entry for the theme
  // overrides either table. A theme past the end of the table has no hints unless such an entry
  // gives them.
  std::vector<std::string> out;
  if (themeId <= 0) return out;
  try {
    UIManager* ui = UIManager::Instance();
    auto* db = GameDb();
    const bool switched = ui && db &&
                          std::find(ui->lstSwitchBg.begin(), ui->lstSwitchBg.end(), themeId) != ui->lstSwitchBg.end() &&
                          db->GetSwitchBackground(themeId) == 1;
    const auto& table = switched ? switchHintData : hintData;
    if (static_cast<size_t>(themeId - 1) < table.size()) out = table[static_cast<size_t>(themeId - 1)].items;
    if (ui) {
      for (const auto& entry : ui->bgConfigData.data) {
        if (entry.id == themeId && entry.isReplace) {
          out = entry.replaceData.itemNames;
          break;
        }
      }
    }
  } catch (const std::exception& e) {
    // Whatever was gathered before the failure is still returned.
    engine::log::Warn("GameScreen: hint list of theme {} incomplete: {}", themeId, e.what());
  }
  return out;
}

// Moves hinted items to the front in hint order and keeps the order of the rest. Hints are taken
// from last to first, each going to the very front: items A B C D with hints D, B become B A C D
// and then D B A C. Hints for other categories match nothing here.
CategoryData GameScreen::StandardizedTabData(const CategoryData& source, int themeId) const {
  if (themeId <= 0) return source;
  const std::vector<std::string> hints = HintListFor(themeId);
  std::vector<ItemData> items = source.listItem;
  for (auto k = hints.rbegin(); k != hints.rend(); ++k) {
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const ItemData& i) { return source.categoryName + "_" + i.itemName == *k; });
    if (it == items.end()) continue;
    // Rotating shifts the items in front of this one back by a place, where a swap would break
    // their order.
    std::rotate(items.begin(), it, it + 1);
  }
  CategoryData out(source.categoryName, std::move(items));
  out.isShow = source.isShow;
  return out;
}

// Puts one advertisement entry among the tab's items. Rows in the grid may still share the old
// category, so a changed copy replaces it. Entries from an earlier pass are removed first, which
// keeps the count at one. An empty category gets none.
void GameScreen::AddImmersiveAdItem() {
  if (!currentTab || currentTab->listItem.empty()) return;
  if (!OmbrelSDK::OB_Data::GetBoolData("show_native_admob") || !OmbrelSDK::OB_Data::GetBoolData("show_immersive_ads"))
    return;
  CategoryData copy = *currentTab;
  std::erase_if(copy.listItem, [](const ItemData& i) {
    return i.itemName.empty() || i.itemName == DataCore::CONFIG::IMMERSIVE_AD;
  });
  // A category shorter than the advertisement's place gets it at its end.
  const size_t at = std::min<size_t>(kAdCellIndex, copy.listItem.size());
  copy.listItem.insert(copy.listItem.begin() + static_cast<std::ptrdiff_t>(at),
                       ItemData(DataCore::CONFIG::IMMERSIVE_AD, copy.categoryName));
  currentTab = std::make_shared<const CategoryData>(std::move(copy));
}

bool GameScreen::IsFaceCategory(const std::string& name) {
  return In(name, {"02_Hair", "03_HairColor", "04_Eyebrows", "05_Eyes", "06_Blush", "07_Mouth", "08_Earrings",
                   "16_Glasses"});
}

// Face categories are shown with the doll zoomed in.
bool GameScreen::IsScaleUpCharacter() const { return currentTab && IsFaceCategory(currentTab->categoryName); }

// Items are the same when category and name agree; price and other fields do not count.
bool GameScreen::IsUsedItem(const ItemData& data) const {
  return std::any_of(lstUsedItem.begin(), lstUsedItem.end(), [&](const ItemData& i) {
    return i.categoryName == data.categoryName && i.itemName == data.itemName;
  });
}

// ---- tabs ---------------------------------------------------------------------------------

void GameScreen::HighlightTabs() {
  // Compares by name, not by index, so a current category that no tab carries leaves the whole
  // strip unmarked.
  for (auto& t : tabs) {
    if (!t) continue;
    if (currentTab && t->myData.categoryName == currentTab->categoryName) t->SetChoosedUI();
    else t->SetNormalUI();
  }
}

// Switches to another category; a tap on the current one does nothing. The order matters: tracking
// needs the name of the tab being left, and the used items must match the new tab before the grid
// is filled.
void GameScreen::ShowFullBodyPartType(int index, const CategoryData& data) {
  if (!currentTab || currentTab->categoryName.empty() || currentTab->categoryName == data.categoryName) return;
  if (index != tabIndex) {
    // Sets the side the new rows come from. The countdown of an earlier tap is stopped, or it
    // would zero the direction too soon.
    direction = index > tabIndex ? 1 : -1;
    StopCoroutine(directionBack_);
    directionBack_ = StartCoroutine(DirectionBack());
    tabIndex = index;
  }
  TabChangeTracking(currentTab->categoryName);
  currentTab = std::make_shared<const CategoryData>(StandardizedTabData(data, ThemeId()));
  AddImmersiveAdItem();
  RefreshUsedItems();
  HighlightTabs();

  if (UIManager* ui = UIManager::Instance()) {
    PlacePlayerUp();
    FillGrid();
    ++ui->clickTabDropGift;
    // Gifts fall on the first and the tenth tab change. The count lives in the manager, and Show
    // does not restart it.
    if (ui->clickTabDropGift == 1 || ui->clickTabDropGift == 10) DropGift();
  }
  if (auto* db = GameDb()) db->SetCanShowResume();
}

engine::Task GameScreen::DirectionBack() {
  // For five frames rows are bound with the direction set and slide in; rows scrolled into sight
  // afterwards do not.
  co_await engine::WaitFrames(5);
  direction = 0;
  if (auto* am = AssetsManager::Instance()) am->ReleaseMemory();
}

// Reports the group of the tab being left, once per group because a done mark is kept in the
// database, then counts the change towards an interstitial. Without a database nothing is tracked.
void GameScreen::TabChangeTracking(const std::string& left) {
  auto* db = GameDb();
  if (!db) return;
  struct Group {
    std::initializer_list<const char*> categories;
    const char* event;
    bool (DataCore::DataBaseManager::*done)() const;
    bool (DataCore::DataBaseManager::*mark)();
  };
  const Group groups[] = {
      {{"02_Hair", "05_Eyes", "07_Mouth"}, "finish_head", &DataCore::DataBaseManager::GetFisnishTabHead,
       &DataCore::DataBaseManager::SetFisnishTabHead},
      {{"09_Dress", "10_Shirt", "11_Jacket"}, "finish_body", &DataCore::DataBaseManager::GetFisnishTabBody,
       &DataCore::DataBaseManager::SetFisnishTabBody},
      {{"12_Skirt", "13_Pants", "14_Shoes", "17_HandAccs"}, "finish_limb", &DataCore::DataBaseManager::GetFisnishTabLimb,
       &DataCore::DataBaseManager::SetFisnishTabLimb},
      {{"15_HeadAccs", "18_Misc", "16_Glasses"}, "finish_acc", &DataCore::DataBaseManager::GetFisnishTabAcc,
       &DataCore::DataBaseManager::SetFisnishTabAcc},
  };
  for (const Group& g : groups) {
    if (!In(left, g.categories)) continue;
    if (!(db->*g.done)()) {
      OmbrelSDK::SDKManager::AddTrackingEvent(g.event);
      (db->*g.mark)();
    }
    // No category stands in two groups, so the first match settles it.
    break;
  }
  // From a stored 0, the first two changes store 1 and 2. The third gives 3, which is not stored,
  // and asks for an interstitial if isClickedItemShowAds allows it.
  const int n = db->GetAmountClickTab() + 1;
  if (n < 3) db->SetAmountClickTab(n);
  else if (isClickedItemShowAds) GameServices::ShowInterAds(world());
  TrackingFavouriteItem();
}

void GameScreen::TrackingFavouriteItem() {
  // currentItem is the item put on last, provided no removal, undo or shuffle came after. It is
  // cleared below so that it is not reported twice.
  if (currentItem && In(currentItem->categoryName, {"09_Dress", "10_Shirt", "11_Jacket", "02_Hair"}))
    OmbrelSDK::SDKManager::AddTrackingEvent("Favorite_" + currentItem->categoryName + "_" + currentItem->itemName);
  currentItem.reset();
}

// ---- the doll -----------------------------------------------------------------------------

void GameScreen::ShowChoosedBodyPart(const ItemData& item) {
  // Nameless and advertisement entries are not clothes.
  if (item.itemName.empty() || item.itemName == DataCore::CONFIG::IMMERSIVE_AD) return;
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->player) return;
  // A tap toggles: a worn item comes off, another goes on.
  if (IsUsedItem(item)) {
    ui->player->RemoveItem(item);
    currentItem.reset();
  } else {
    ui->player->ChangeItem(item);
    currentItem = item;
  }
  // The list is rebuilt from the doll before the redraw, since the cells take their worn mark from
  // it.
  RefreshUsedItems();
  if (bodyTypeScroll) bodyTypeScroll->RefreshVisible();
  if (auto* db = GameDb()) db->SetCanShowResume();
  isClickedItemShowAds = true;
  // LEFT is the upper hair layer, as on the cell's TOP label.
  if (item.categoryName == DataCore::CONFIG::TAB_HAIR_COLOR && item.posCell != SimpleDoll::Tool::POSITION_CELL::NONE)
    FlashHairLayer(item.posCell == SimpleDoll::Tool::POSITION_CELL::LEFT);
}

// Notes the slots of both hair layers with their present tints and starts the pulse. A previous
// flash is ended first; otherwise its half-lit colours would be noted as the true ones.
void GameScreen::FlashHairLayer(bool upperLayer) {
  EndHairFlash();
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->player || !ui->player->skeletonAnimation || !ui->player->skeletonAnimation->skeleton()) return;
  using CC = SimpleDoll::CharacterController;
  hairFlashDoll_ = ui->player;
  // Tells ApplyHairFlash whether the doll still wears the look these tints belong to.
  hairFlashOutfit_ = ui->player->GetDataAllItem();
  engine::Skeleton& sk = *ui->player->skeletonAnimation->skeleton();
  // The first pass takes the layer being changed: the upper slots if upperLayer is set, the lower
  // ones if not. The second pass takes the other layer. Slots the skeleton lacks are skipped.
  for (bool changed : {true, false})
    for (const auto& name : (changed == upperLayer) ? CC::HairUpSlots() : CC::HairDownSlots())
      if (const int i = sk.FindSlotIndex(name); i >= 0)
        hairFlashSlots_.push_back({i, sk.slots()[static_cast<size_t>(i)].color, changed});
  hairFlash_ = StartCoroutine(HairFlash());
}

bool GameScreen::ApplyHairFlash(float glow) {
  SimpleDoll::CharacterController* doll = hairFlashDoll_.Get();
  if (!doll || !doll->skeletonAnimation || !doll->skeletonAnimation->skeleton() || doll->GetDataAllItem() != hairFlashOutfit_)
    return false;
  engine::Skeleton& sk = *doll->skeletonAnimation->skeleton();
  for (const HairTint& t : hairFlashSlots_) {
    if (t.slot >= static_cast<int>(sk.slots().size())) continue;
    engine::Color& c = sk.slots()[static_cast<size_t>(t.slot)].color;
    const engine::Color& b = t.tint;
    if (t.changed) c = {b.r + (1 - b.r) * 0.7f * glow, b.g + (1 - b.g) * 0.7f * glow, b.b + (1 - b.b) * 0.7f * glow, b.a};
    else c = {b.r * (1 - 0.45f * glow), b.g * (1 - 0.45f * glow), b.b * (1 - 0.45f * glow), b.a};
  }
  return true;
}

// The coroutine is stopped first so it cannot paint again, then the tints are put back, and then
// they are forgotten. With no slots noted nothing is painted.
void GameScreen::EndHairFlash() {
  StopCoroutine(hairFlash_);
  hairFlash_ = {};
  if (!hairFlashSlots_.empty()) ApplyHairFlash(0);
  hairFlashSlots_.clear();
  hairFlashDoll_ = {};
}

engine::Task GameScreen::HairFlash() {
  // Each frame from the exact tints, so a redraw of the outfit (another tap) simply ends it.
  for (float t = 0; t < kHairFlashSeconds; t += world().time.deltaTime) {
    // The squared sine used as glow is 1 at one quarter and three quarters of the time, and 0 at
    // the start, the middle and the end.
    const float s = std::sin(t / kHairFlashSeconds * 2 * 3.14159265f);  // two pulses
    if (!ApplyHairFlash(s * s)) co_return;
    co_await engine::NextFrame();
  }
  // The last frame need not fall on a glow of 0, so the exact tints are set once more.
  ApplyHairFlash(0);
  hairFlashSlots_.clear();
}

// Moves the doll to the scale and height for the current tab. Old tweens are stopped so that they
// do not pull against the new ones, and the zoom effect plays just when the framing changes;
// isScaleUp remembers the last one.
void GameScreen::PlacePlayerUp() {
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->player) return;
  engine::Node* n = &ui->player->node();
  n->SetLayer(world().Layer("Character"));
  ui->ShowPlayer();
  engine::KillTweensOf(world(), n);
  const bool zoom = IsScaleUpCharacter();
  engine::Scale(n, zoom ? kZoomScale : kBodyScale, ui->playerDuration);
  engine::LocalMove(n, zoom ? engine::Vec3{0, kZoomY, 0} : engine::Vec3{0, kBodyY, 0}, ui->playerDuration);
  if (zoom != isScaleUp) ui->player->PlayEffect(SimpleDoll::EFFECT_CHARACTER::ZOOM_IN_OUT);
  isScaleUp = zoom;
}

void GameScreen::OnClickUndoButton() {
  // The doll is reset first; the used items and the marks in the grid are then read from it.
  if (UIManager* ui = UIManager::Instance(); ui && ui->player) ui->player->ResetItem();
  RefreshUsedItems();
  if (bodyTypeScroll) bodyTypeScroll->RefreshVisible();
  currentItem.reset();
}

void GameScreen::Shuffle() {
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->player) return;
  // The old look is read before the random one replaces it, because KeepLocked works from it. The
  // used items are read after both steps, to match the final look.
  const std::string before = ui->player->GetDataAllItem();
  ui->player->RandomAllItem();
  if (tools) tools->KeepLocked(before);
  RefreshUsedItems();
  if (bodyTypeScroll) bodyTypeScroll->RefreshVisible();
  ui->player->PlayEffect(SimpleDoll::EFFECT_CHARACTER::APPEARANCE);
}

void GameScreen::OnClickShuffleButton() {
  currentItem.reset();
  // A shuffle earned by an advertisement leaves the free count alone.
  if (adsShuffleGO && adsShuffleGO->activeSelf()) {
    engine::Ref<GameScreen> self(this);
    GameServices::ShowRewarded(world(), [self](bool earned) {
      if (earned && self) self->Shuffle();
    });
    return;
  }
  // With 1 left this stores 0, and ShowShuffleUI then turns the button over to advertisements.
  // Without a database the count lives in memory alone.
  const int left = std::max(amountShuffle - 1, 0);
  // A free shuffle is spent only once the smaller count is stored.
  if (auto* db = GameDb(); db && !db->SetAmountShuffleCharacter(left)) {
    UIManager::TellSaveFailed();
    return;
  }
  amountShuffle = left;
  ShowShuffleUI();
  Shuffle();
}

// ---- leaving ------------------------------------------------------------------------------

void GameScreen::OnClickTakeAShotButton() {
  UIManager* ui = UIManager::Instance();
  // Until the photo screen is part of the game the look stays here rather than hiding its controls.
  if (ui && !ui->CanSpawn("bgSelectionScr")) return engine::log::Info("GameScreen: the photo screen is not built yet");
  HideUIs();
  if (ui) ui->SpawnBGSelectionScreen();
  HideDropGift();
}

void GameScreen::OnClickTickButton() {
  // From here on back returns to dressing, until it is pressed or Show starts a new round.
  isSubmit = true;
  HideUIs();
  if (submitBtn) {
    engine::Node* n = &submitBtn->node();
    engine::KillTweensOf(world(), n);
    engine::Ref<GameScreen> self(this);
    // An advertisement slot appears once the submit button has reached its place: the immersive
    // one or the native one, not both.
    engine::AnchorMove(n, {0, 320}, 0.5f).SetEase(engine::Ease::InOutSine).OnComplete([self] {
      if (!self || !OmbrelSDK::OB_Data::GetBoolData("show_native_admob")) return;
      const bool immersive = OmbrelSDK::OB_Data::GetBoolData("show_immersive_ads");
      if (immersive && self->immersiveAd) self->immersiveAd->SetActive(true);
      if (!immersive && self->nativeAd) self->nativeAd->SetActive(true);
    });
  }
  if (UIManager* ui = UIManager::Instance()) ui->SetPlayerPosInGameDown();
  KillDropGift();
}

int GameScreen::BonusPoints(const std::string& outfitString, const std::vector<std::string>& unlockedKeys,
                            const std::vector<std::string>& hintKeys) {
  // Slashes become underscores so that the outfit text can be searched for keys. In "09_Dress/a"
  // the key "09_Dress_a" is found and brings 5 points as an unlocked item, 10 as a hint and 15 as
  // both. Empty keys are skipped, since an empty string is found in any text.
  std::string keys = outfitString;
  std::replace(keys.begin(), keys.end(), '/', '_');
  int bonus = 0;
  for (const auto& k : unlockedKeys)
    if (!k.empty() && keys.find(k) != std::string::npos) bonus += 5;
  for (const auto& k : hintKeys)
    if (!k.empty() && keys.find(k) != std::string::npos) bonus += 10;
  return bonus;
}

void GameScreen::OnClickSubmitButton() {
  HideAdSlots();
  HideDropGift();
  SubmitTracking();
  // Hidden so that a second tap cannot submit again; Show brings it back.
  if (submitBtn) submitBtn->node().SetActive(false);
  UIManager* ui = UIManager::Instance();
  if (ui && ui->player) bonusPlayerPoint += BonusPoints(ui->player->GetDataAllItem(), lstAdsItemName, lstHintItemName);
  const int themeId = ThemeId();
  auto* db = GameDb();
  // Flips the theme's stored background between 0 and 1, so HintListFor takes the other hint table
  // the next time.
  if (ui && db && std::find(ui->lstSwitchBg.begin(), ui->lstSwitchBg.end(), themeId) != ui->lstSwitchBg.end())
    db->SetSwitchBackground(themeId, db->GetSwitchBackground(themeId) == 1 ? 0 : 1);
  try {
    if (auto* am = AssetsManager::Instance()) {
      // Released before the scoring screen is spawned, so that what it loads is not among them.
      am->ReleaseAllPopup();
      am->ReleaseAllAsset();
    }
    if (ui) {
      ui->SpawnScoringScreen(bonusPlayerPoint);
      ui->SpawnOpponent();
    }
  } catch (const std::exception& e) {
    engine::log::Warn("GameScreen: submit failed: {}", e.what());
  }
}

void GameScreen::SubmitTracking() {
  auto* db = GameDb();
  if (db) {
    // The count includes this doll. The first sends completed_level_1 and finish_doll_0, the
    // eleventh completed_level_11 and finish_doll_10; from the twelfth on just the first kind is
    // sent, and from the twenty-first neither.
    const int n = db->GetAmountCharacterCreated() + 1;
    db->SetAmountCharacterCreated(n);
    if (n <= 20) {
      OmbrelSDK::SDKManager::PushAFEvent("completed_level_" + std::to_string(n));
      if (n <= 11) OmbrelSDK::SDKManager::AddTrackingEvent("finish_doll_" + std::to_string(n - 1));
    }
  }
  TrackingFavouriteItem();
}

void GameScreen::OnClickBackButton() {
  HideAdSlots();
  // After the tick button, back slides the dressing controls in again and stays on this screen.
  if (isSubmit) {
    isSubmit = false;
    SlideTo(ButtonNode(undoBtn), undoBtnPos, kEntranceSeconds, engine::Ease::OutBack);
    SlideTo(ButtonNode(shuffleBtn), shuffleBtnPos, kEntranceSeconds, engine::Ease::OutBack);
    SlideTo(ButtonNode(tickBtn), {-121, bottomHei + 118}, kEntranceSeconds, engine::Ease::OutBack);
    SlideTo(ButtonNode(submitBtn), {0, -120}, kEntranceSeconds, engine::Ease::OutBack);
    SlideTo(bottomRect.Get(), {0, 0}, kEntranceSeconds, engine::Ease::InOutQuad);
    SlideTo(moneyUI ? &moneyUI->node() : nullptr, moneyPos, kEntranceSeconds, engine::Ease::OutBack);
    PlacePlayerUp();
    return;
  }
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  engine::Ref<GameScreen> self(this);
  // The manager and this screen may be gone when the callbacks run, so both are tested again
  // there.
  ui->ShowTransition(
      [self] {
        if (UIManager* u = UIManager::Instance()) u->SpawnHomeScreen();
        if (self) GameServices::ShowInterAds(self->world());
      },
      [self] {
        if (UIManager* u = UIManager::Instance()) u->ShuffleItemAtHome();
        if (self) self->node().SetActive(false);
      },
      kTransitionWait);
}

// ---- money and gifts ----------------------------------------------------------------------

void GameScreen::ShowMoney() {
  if (moneyUI) moneyUI->Show();
}

void GameScreen::ChangingMoney(float time, int currentValue, int endValue) {
  if (moneyUI) moneyUI->StartChangingMoney(time, currentValue, endValue);
}

void GameScreen::HideDropGift() {
  for (auto& g : lstGift)
    if (g) g->Hide();
}

void GameScreen::KillDropGift() {
  // Unlike HideDropGift, this touches just the gifts that are showing.
  for (auto& g : lstGift)
    if (g && g->node().activeSelf()) g->Kill();
}

void GameScreen::DropGift() {
  // Drops the first gift that is not out yet; when all are out nothing falls.
  for (auto& g : lstGift) {
    if (g && !g->node().activeSelf()) {
      g->Drop();
      return;
    }
  }
}

// ---- layout and motion --------------------------------------------------------------------

void GameScreen::MultiScreen() {
  // Scales the layout from a 1080 x 1920 design. At that size bottomHei is 624 + 170 = 794, a cell
  // is 204 and a gap 54; at a height of 2400 the panel grows to 780 + 170 = 950. The cell size
  // follows the width alone.
  UIManager* ui = UIManager::Instance();
  const float w = ui ? ui->UI_Width : 1080.0f, h = ui ? ui->UI_Height : 1920.0f;
  bottomHei = h / 1920 * 624 + 170;
  if (bottomRect) {
    bottomRect->SetSizeDelta({w, bottomHei});
    bottomRect->SetAnchoredPosition({0, 0});
  }
  cellSize = w / 1080 * 204;
  const float s = w / 1080 * 54;
  const int n = std::max(2, bodyTypeScroll ? bodyTypeScroll->cellsPerRow : kCellsPerRow);
  // Halves what the cells and gaps leave over: four cells on a width of 1080 give (1080 - 816 -
  // 162) / 2 = 51. The cast drops any fraction.
  const int p = static_cast<int>((w - cellSize * static_cast<float>(n) - s * static_cast<float>(n - 1)) / 2);
  // The same margin p on both sides: a left margin of 2p put the grid p units right of the
  // centre and clipped the worn tick of the last cell.
  if (bodyTypeScroll) {
    bodyTypeScroll->cellsPerRow = n;
    bodyTypeScroll->cellSize = cellSize;
    bodyTypeScroll->cellSpacing = s;
    bodyTypeScroll->padLeft = static_cast<float>(p);
    if (auto* list = bodyTypeScroll->scroller.Get()) {
      list->spacing = s;
      list->paddingStart = static_cast<float>(p);
      list->paddingEnd = static_cast<float>(p);
    }
  }
  // The grid ends where the bottom banner begins (the panel's height keeps room for it), so
  // the banner never covers a row.
  if (gridRect) {
    // The grid stretches with the panel, less the tab strip above and the banner below. Shifting
    // it by half the difference of the two puts each gap at its own end instead of sharing them
    // out evenly.
    gridRect->SetAnchors({0, 0}, {1, 1});
    gridRect->SetSizeDelta({0, -kTabStripHei - kBannerHei});
    gridRect->SetAnchoredPosition({0, (kBannerHei - kTabStripHei) / 2});
  }
}

void GameScreen::OnCanvasResized() {
  if (UIManager* ui = UIManager::Instance())
    engine::log::Info("GameScreen: laid out again for a {:.0f} x {:.0f} canvas", ui->UI_Width, ui->UI_Height);
  MultiScreen();
  // Existing rows were built for the old sizes, so they are made anew after MultiScreen has set
  // the new ones.
  if (bodyTypeScroll && bodyTypeScroll->scroller) bodyTypeScroll->scroller->RemakeViews();
  // The panel and the buttons along its top follow its new height where they rest.
  if (!isSubmit) {
    if (bottomRect) bottomRect->SetAnchoredPosition({0, 0});
    // The resting height of these two comes from bottomHei: with 794 it is 912.
    for (engine::Node* n : {ButtonNode(takeashotBtn), ButtonNode(tickBtn)})
      if (n) n->SetAnchoredPosition({-121, bottomHei + 118});
  }
}

// Puts the controls at their off-screen starting points and then slides them to rest; the panel
// starts 50 units further down than its own height. The back button slides in just when there is
// no background screen, and otherwise starts at rest. The submit button stays below the edge until
// OnClickTickButton raises it. MultiScreen must have set bottomHei before this.
void GameScreen::EntranceAnimation() {
  const bool bgSelection = GameServices::HasBGSelectionScreen(world());
  PlaceAt(ButtonNode(backBtn), bgSelection ? backBtnPos : Vec2{backBtnPos.x, 100});
  PlaceAt(ButtonNode(undoBtn), {undoBtnPos.x, 100});
  PlaceAt(ButtonNode(shuffleBtn), {shuffleBtnPos.x, 100});
  PlaceAt(moneyUI ? &moneyUI->node() : nullptr, {200, moneyPos.y});
  PlaceAt(ButtonNode(takeashotBtn), {110, bottomHei + 118});
  PlaceAt(ButtonNode(tickBtn), {110, bottomHei + 118});
  PlaceAt(bottomRect.Get(), {0, -50 - bottomHei});
  PlaceAt(ButtonNode(submitBtn), {0, -120});
  SlideTo(ButtonNode(backBtn), backBtnPos, kEntranceSeconds, engine::Ease::OutBack);
  SlideTo(ButtonNode(undoBtn), undoBtnPos, kEntranceSeconds, engine::Ease::OutBack);
  SlideTo(ButtonNode(shuffleBtn), shuffleBtnPos, kEntranceSeconds, engine::Ease::OutBack);
  SlideTo(moneyUI ? &moneyUI->node() : nullptr, moneyPos, kEntranceSeconds, engine::Ease::OutBack);
  SlideTo(ButtonNode(takeashotBtn), {-121, bottomHei + 118}, kEntranceSeconds, engine::Ease::OutBack);
  SlideTo(ButtonNode(tickBtn), {-121, bottomHei + 118}, kEntranceSeconds, engine::Ease::OutBack);
  SlideTo(bottomRect.Get(), {0, 0}, kEntranceSeconds, engine::Ease::InOutQuad);
  if (tools) tools->ShowControls();
}

// Sends the controls back to the places the entrance starts from. The back button is left where it
// is, so the player can still return.
void GameScreen::HideUIs() {
  auto moveY = [this](engine::Node* n, float y) {
    if (!n) return;
    engine::KillTweensOf(world(), n);
    engine::AnchorMoveY(n, y, kHideSeconds);
  };
  moveY(ButtonNode(undoBtn), 100);
  moveY(ButtonNode(shuffleBtn), 100);
  SlideTo(ButtonNode(takeashotBtn), {110, bottomHei + 118}, kHideSeconds);
  SlideTo(ButtonNode(tickBtn), {110, bottomHei + 118}, kHideSeconds);
  SlideTo(bottomRect.Get(), {0, -50 - bottomHei}, kHideSeconds);
  SlideTo(moneyUI ? &moneyUI->node() : nullptr, {200, moneyPos.y}, kHideSeconds);
  if (tools) tools->HideControls();
}

}  // namespace CoreUI
