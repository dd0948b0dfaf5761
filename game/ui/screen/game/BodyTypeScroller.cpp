/*
 * Cuts the current category into rows and draws them in a recycling list of item cells. The list
 * asks BodyTypeScroller for views and binds them; BindCell passes a row to SetData, which has the
 * cells redraw themselves through Init. A tap goes the other way: a locked cell first gets its
 * unlock stored, then the screen changes the doll and has the rows in sight redrawn. Cells are
 * reused for other items, so a part that Init leaves untouched carries over from the item before.
 */
#include "game/ui/screen/game/BodyTypeScroller.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ui/ads/native/NativeAdLayouts.h"
#include "game/system/CONFIG.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/game/GameServices.h"
#include "game/ui/screen/game/tools/DressUpTools.h"

namespace CoreUI {

using SimpleDoll::Tool::ItemData;
using SimpleDoll::Tool::POSITION_CELL;

namespace {

DataCore::DataBaseManager* BodyTypeScrollerDb() { return DataCore::DataBaseManager::Instance(); }

// Both flags must be on. GameScreen::AddImmersiveAdItem tests the same two before it adds the
// entry that these cells show.
bool AdCellsOn() {
  return OmbrelSDK::OB_Data::GetBoolData("show_native_admob") && OmbrelSDK::OB_Data::GetBoolData("show_immersive_ads");
}

// These two categories are drawn as a plain colour swatch, so their cells load no thumbnail.
bool IsColorCategory(const std::string& name) {
  return name == DataCore::CONFIG::TAB_HAIR_COLOR || name == DataCore::CONFIG::TAB_SKIN_COLOR;
}

// Falls back to 1080 units, the width GameScreen's layout is scaled from, while there is no
// manager or its width is not set.
float ScrollerCanvasWidth() {
  UIManager* ui = UIManager::Instance();
  return ui && ui->UI_Width > 0 ? ui->UI_Width : 1080.0f;
}

void ShowNode(const engine::Ref<engine::Node>& n, bool on) {
  if (n) n->SetActive(on);
}

}  // namespace

// Fills a row and moves it out each time it holds perRow items, so the order is kept and the last
// row may be short: ten items at four to a row give rows of 4, 4 and 2. A null or empty category
// still gives one empty row, and a perRow below 1 counts as 1.
std::vector<BodyTypeItemData> BuildRows(const CategoryPtr& category, int perRow) {
  std::vector<BodyTypeItemData> rows;
  perRow = std::max(perRow, 1);
  std::vector<ItemData> row;
  if (category) {
    auto* db = BodyTypeScrollerDb();
    for (const ItemData& item : category->listItem) {
      // An unlisted item joins the grid once the track or the daily bonus has unlocked it.
      if (!item.isShow && !(db && db->GetUnlockedItemUI(item.GetItemKey()))) continue;
      row.push_back(item);
      if (static_cast<int>(row.size()) == perRow) {
        rows.emplace_back(static_cast<int>(rows.size()), category, std::move(row));
        // A moved-from vector is valid but its content is unspecified, so it is cleared before it
        // is filled again.
        row.clear();
      }
    }
  }
  if (!row.empty() || rows.empty()) rows.emplace_back(static_cast<int>(rows.size()), category, std::move(row));
  return rows;
}

// ---- the cell -----------------------------------------------------------------------------

void BodyTypeItem::Awake() {
  // Taken while the node still bears its layout name: Init renames the node after its item, and
  // ForgetName needs this to go back.
  slotName_ = node().name();
  if (myBtn) myBtn->AddListener([this] { OnClickMyBtn(); });
  // Right click or a long press marks the item as a favourite (or no longer).
  if (myBtn)
    myBtn->onAlternate.AddListener([this] {
      // Empty cells and advertisement cells hold no item to mark.
      if (myData.itemName.empty() || myData.itemName == DataCore::CONFIG::IMMERSIVE_AD) return;
      if (DressUpTools::ToggleFavourite(myData)) ShowNode(favouriteGO, DressUpTools::IsFavourite(myData.GetItemKey()));
    });
}

void BodyTypeItem::ForgetName() { node().SetName(slotName_); }

// Starts with the button and the advertisement hidden, so an early return leaves a blank cell, and
// then shows the parts that fit the item. A null category or item empties the cell but does not
// hide it; the row does that.
void BodyTypeItem::Init(const CategoryPtr& category, const ItemData* data) {
  if (myBtn) myBtn->node().SetActive(false);
  ShowNode(immersiveAd, false);
  type = category;
  if (!category || !data) {
    myData = ItemData();
    thumbPath_.clear();
    ForgetName();
    return;
  }
  myData = *data;
  const std::string key = myData.GetItemKey();
  // Scripts and tests find a cell by the item it shows.
  node().SetName(myData.itemName == DataCore::CONFIG::IMMERSIVE_AD ? std::string(DataCore::CONFIG::IMMERSIVE_AD) : key);
  if (myData.itemName == DataCore::CONFIG::IMMERSIVE_AD && AdCellsOn()) {
    ShowImmersiveAd();
    return;
  }
  if (myBtn) myBtn->node().SetActive(true);
  // An item without a category name of its own is judged by the tab's category.
  if (IsColorCategory(myData.categoryName.empty() ? category->categoryName : myData.categoryName)) {
    if (colorIcon) {
      colorIcon->color = myData.GetColorMain();
      colorIcon->node().SetActive(true);
    }
    if (normalIcon) normalIcon->node().SetActive(false);
    // A swatch has no picture path, so the next thumbnail on this cell is loaded anew.
    thumbPath_.clear();
  } else {
    if (colorIcon) colorIcon->node().SetActive(false);
    LoadThumbnail("Thumbnails/" + key + ".png");
  }
  ShowNode(adsGO, false);
  ShowHairPart(nullptr, nullptr);
  ShowNode(coinGO, false);
  auto* db = BodyTypeScrollerDb();
  bool isNew = false;
  if (db) isNew = std::find(db->newItems.begin(), db->newItems.end(), key) != db->newItems.end();
  ShowNode(newGO, isNew);
  // A priced item stays locked until its key is stored as unlocked. The wallet picks the kind of
  // lock: at a price of 300, a wallet of 299 gives the advertisement badge and one of 300 the
  // price badge. Without a database the wallet counts as 0, so a priced item is locked by
  // advertisement.
  if (myData.cost > 0 && !(db && db->GetUnlockedItemUI(key))) {
    const int money = db ? db->GetMoney() : 0;
    ShowNode(money < myData.cost ? adsGO : coinGO, true);
    if (coinTxtNode)
      if (auto* t = coinTxtNode->GetComponent<engine::Text>()) t->SetText(std::to_string(myData.cost));
  }
  ShowNode(favouriteGO, DressUpTools::IsFavourite(key));
  // For hair colours RIGHT is the lower layer and LEFT the upper one, the same reading GameScreen
  // uses for its flash. Other positions keep the marker hidden.
  if (myData.categoryName == DataCore::CONFIG::TAB_HAIR_COLOR) {
    if (myData.posCell == POSITION_CELL::RIGHT) ShowHairPart(hairpartDown, kHairDownText);
    else if (myData.posCell == POSITION_CELL::LEFT) ShowHairPart(hairpartUp, kHairUpText);
  }
  // Relies on the screen having rebuilt lstUsedItem before the cells are redrawn.
  if (screen && !screen->lstUsedItem.empty() && screen->IsUsedItem(myData)) SetChoosedUI();
  else SetNormalUI();
  const bool hint = screen && std::find(screen->lstHintItemName.begin(), screen->lstHintItemName.end(), key) !=
                                  screen->lstHintItemName.end();
  ShowNode(likeGO, hint);
  node().SetActive(true);
}

// Leaves the icon blank until the picture arrives, so a reused cell does not show the picture of
// its former item.
void BodyTypeItem::LoadThumbnail(const std::string& path) {
  if (!normalIcon) return;
  normalIcon->color = engine::Color::White();
  normalIcon->node().SetActive(true);
  // Keeps a redraw after a tap from blanking and reloading the same picture. A path whose load has
  // brought no sprite is asked for again.
  if (path == thumbPath_ && normalIcon->sprite) return;  // already showing it
  thumbPath_ = path;
  normalIcon->sprite = nullptr;
  const int generation = ++loadGeneration_;
  auto* assets = world().Get<engine::Assets>();
  if (!assets) return;
  engine::LoadRequest request(path);
  request.OwnedBy(LifeToken());
  engine::Ref<BodyTypeItem> self(this);
  // A recycled cell may have asked for another picture since: only the latest one shows.
  assets->LoadTexture(std::move(request), [self, generation](const engine::TexturePtr& texture) {
    if (!self || !texture || generation != self->loadGeneration_ || !self->normalIcon) return;
    auto sprite = engine::Sprite::Whole(texture, texture->Name());
    sprite->pixelsPerUnit = 100;
    self->normalIcon->sprite = std::move(sprite);
  });
}

void BodyTypeItem::SetChoosedUI() {
  isChoosed = true;
  ShowNode(choosedBorder, true);
  ShowNode(selectionGO, true);
}

// The word sits on a plate, so its parent is switched rather than the text alone. Hiding leaves
// the last picture and word in place, unseen.
void BodyTypeItem::ShowHairPart(const engine::SpritePtr& picture, const char* word) {
  const bool show = word != nullptr;
  if (hairpartImg) {
    if (show) hairpartImg->sprite = picture;
    hairpartImg->node().SetActive(show);
  }
  if (hairpartTxt) {
    if (show) hairpartTxt->SetText(word);
    if (engine::Node* tag = hairpartTxt->node().parent()) tag->SetActive(show);
  }
}

void BodyTypeItem::SetNormalUI() {
  isChoosed = false;
  ShowNode(choosedBorder, false);
  ShowNode(selectionGO, false);
}

// Minimum and preferred sizes are the same square, which leaves the row's layout no range between
// them to choose from; the node's own size is set to match.
void BodyTypeItem::SetCellSize(float size) {
  if (myLayout) {
    myLayout->minWidth = size;
    myLayout->minHeight = size;
    myLayout->preferredWidth = size;
    myLayout->preferredHeight = size;
  }
  node().SetSizeDelta({size, size});
}

// Init calls this for an advertisement entry while both flags are on. The button goes off with the
// parts under it, so the cell takes no item tap; the advertisement node is the button's sibling
// and can show alone.
void BodyTypeItem::ShowImmersiveAd() {
  if (normalIcon) normalIcon->node().SetActive(false);
  if (colorIcon) colorIcon->node().SetActive(false);
  ShowNode(adsGO, false);
  ShowNode(coinGO, false);
  ShowNode(newGO, false);
  ShowNode(likeGO, false);
  SetNormalUI();
  ShowHairPart(nullptr, nullptr);
  if (myBtn) myBtn->node().SetActive(false);
  ShowNode(immersiveAd, true);
  // Without this, a cell going back to its former item would take the old path as current.
  thumbPath_.clear();
  node().SetActive(true);
}

// The badges are the lock state: there is no separate flag, and OnClickMyBtn chooses its path by
// which one is showing. Hiding a badge therefore opens the item to a plain tap.
bool BodyTypeItem::IsAdLocked() const { return adsGO && adsGO->activeSelf(); }
bool BodyTypeItem::IsCoinLocked() const { return coinGO && coinGO->activeSelf(); }

// Without a database there is nothing to write, and the unlock counts as stored.
bool BodyTypeItem::StoreUnlock(const ItemData& item) {
  auto* db = BodyTypeScrollerDb();
  if (!db || db->SetUnlockedItemUI(item.GetItemKey())) return true;
  UIManager::TellSaveFailed();
  return false;
}

// The key is stored before the screen is called, because ShowChoosedBodyPart redraws the cells and
// Init would otherwise draw the lock again. The key also joins lstAdsItemName, which earns bonus
// points on submission, whether the item was unlocked by advertisement or by money.
void BodyTypeItem::Unlocked(const ItemData& item) {
  const std::string key = item.GetItemKey();
  if (auto* db = BodyTypeScrollerDb()) db->SetUnlockedItemUI(key);
  if (!screen) return;
  screen->lstAdsItemName.push_back(key);
  screen->ShowChoosedBodyPart(item);
}

void BodyTypeItem::OnClickMyBtn() {
  if (!screen || myData.itemName.empty()) return;
  // The cell may be reused for another item while an advertisement or a popup is open, so the
  // callbacks work on a copy of the item tapped.
  const ItemData item = myData;
  engine::Ref<BodyTypeItem> self(this);
  auto unlocked = [self, item] {
    // A reward whose write failed is not granted: the item keeps its lock.
    if (!self || !StoreUnlock(item)) return;
    // The cell may show another item by now; the badges follow from the redraw either way.
    if (self->myData.GetItemKey() == item.GetItemKey()) {
      ShowNode(self->adsGO, false);
      ShowNode(self->coinGO, false);
    }
    self->Unlocked(item);
  };
  if (IsAdLocked()) {
    GameServices::ShowRewarded(world(), [unlocked](bool earned) {
      if (earned) unlocked();
    });
  } else if (IsCoinLocked()) {
    // The unlock is stored in the same transaction as the debit.
    auto grant = [item] {
      // Works from the copied item alone and does not need the cell; having no database counts as
      // granted.
      auto* db = BodyTypeScrollerDb();
      return !db || db->SetUnlockedItemUI(item.GetItemKey());
    };
    if (UIManager* ui = UIManager::Instance()) ui->SpawnBuyItemPopup(item.cost, unlocked, grant);
  } else {
    // An item without a lock goes straight to the screen, which puts it on or, if it is already
    // worn, takes it off.
    screen->ShowChoosedBodyPart(item);
  }
}

// ---- the row ------------------------------------------------------------------------------

void BodyTypeRowItem::SetData(const BodyTypeItemData& data) {
  // The row keeps its own copy, which RefreshCellView draws again.
  myData = data;
  bool any = false;
  for (size_t j = 0; j < items.size(); ++j) {
    BodyTypeItem* cell = items[j].Get();
    if (!cell) continue;
    if (j < data.data.size()) {
      cell->Init(data.type, &data.data[j]);
      any = true;
    } else {
      // Cells past the end of a short row are emptied and hidden: with 2 items in a row of 4,
      // cells 2 and 3 go.
      cell->Init(nullptr, nullptr);
      cell->node().SetActive(false);
    }
  }
  // An earlier slide is ended before the content is put back, both its wait here and its running
  // move below; either could still shift a row that now shows other data.
  StopCoroutine(slide_);
  slide_ = {};
  if (content) {
    engine::KillTweensOf(world(), content.Get());
    content->SetSizeDelta({ScrollerCanvasWidth(), screen ? screen->GetCellSize() : 204.0f});
    content->SetAnchoredPosition({0, 0});
  }
  node().SetActive(any);
  // The direction is non-zero just for a few frames after a tab change, so rows bound later by
  // scrolling appear in place.
  if (!any || !content || !screen || screen->direction == 0) return;
  const float w = ScrollerCanvasWidth();
  // A tab further right (direction 1) brings its rows in from one canvas width to the right. The
  // delay grows with the row index: row 2 starts 0.3 seconds after row 0.
  content->SetAnchoredPosition({screen->direction < 0 ? -w : w, 0});
  slide_ = StartCoroutine(SlideIn(DELAY_TIME * static_cast<float>(data.index)));
}

// A row that is still active itself was disabled through a parent, so it keeps its item names for
// when it comes back.
void BodyTypeRowItem::OnDisable() {
  // A row the list put away keeps no item names, so a name always finds the cell in sight.
  if (node().activeSelf()) return;
  for (auto& cell : items)
    if (cell) cell->ForgetName();
}

engine::Task BodyTypeRowItem::SlideIn(float delay) {
  if (delay > 0) co_await engine::WaitSeconds(delay);
  // Tested after the wait, since the content may be gone by then.
  if (content) engine::AnchorMove(content.Get(), {0, 0}, 0.75f).SetEase(engine::Ease::OutBack);
}

// ---- the list -----------------------------------------------------------------------------

void BodyTypeScroller::Init() {
  // The source is set before the load, since the list needs it to ask for the rows.
  if (scroller) scroller->SetDataSource(this);
  LoadLargeData();
}

void BodyTypeScroller::LoadLargeData() {
  // The rows are rebuilt from the screen's current tab before the list reloads; without a screen
  // the grid is one empty row.
  data = BuildRows(screen ? screen->GetCurrentTab() : nullptr, cellsPerRow);
  if (scroller) scroller->Reload(true);
}

void BodyTypeScroller::LoadSmallData() {
  data.clear();
  if (scroller) scroller->Reload(true);
}

void BodyTypeScroller::RefreshVisible() {
  if (scroller) scroller->RefreshVisible();
}

// The screen's size comes first, the same one SetData gives the row's content, so the list and the
// row agree on the height.
float BodyTypeScroller::CellSize(int) const { return screen ? screen->GetCellSize() : cellSize; }

engine::Node* BodyTypeScroller::CreateCellView(int, engine::Node& content) {
  BodyTypeRowItem* row = BuildRow(content, cellsPerRow, cellSize, cellSpacing, padLeft, screen.Get());
  return &row->node();
}

void BodyTypeScroller::BindCell(int index, engine::Node& view) {
  auto* row = view.GetComponent<BodyTypeRowItem>();
  // A view without a row component, or an index outside the rows, is ignored.
  if (!row || index < 0 || index >= static_cast<int>(data.size())) return;
  // The canvas may have changed size since the view was made.
  if (row->myLayout) {
    row->myLayout->spacing = cellSpacing;
    row->myLayout->padding.left = padLeft;
  }
  for (auto& cell : row->items)
    if (cell) cell->SetCellSize(cellSize);
  // A row that throws is logged and passed over, so the failure does not reach the list.
  try {
    row->SetData(data[static_cast<size_t>(index)]);
  } catch (const std::exception& e) {
    engine::log::Warn("BodyTypeScroller: row {} failed: {}", index, e.what());
  }
}

// Makes the node tree of one row and wires up its references. Where a part hangs matters: what
// lies under myBtn vanishes with the button, while favouriteGO and immersiveAd hang from the cell
// and can show without it.
BodyTypeRowItem* BodyTypeScroller::BuildRow(engine::Node& parent, int cellsPerRow, float cellSize, float spacing,
                                            float padLeft, GameScreen* screen) {
  using engine::Node;
  Node* rowNode = parent.AddChild("Row");
  auto* row = rowNode->AddComponent<BodyTypeRowItem>();
  row->screen = screen;
  Node* content = rowNode->AddChild("content");
  content->SetAnchors({0, 0.5f}, {0, 0.5f});
  content->SetPivot({0, 0.5f});
  content->SetSizeDelta({ScrollerCanvasWidth(), cellSize});
  row->content = content;
  auto* layout = content->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = spacing;
  layout->padding.left = padLeft;
  layout->childAlignment = engine::TextAnchor::MiddleLeft;
  row->myLayout = layout;
  engine::World& w = parent.world();
  for (int j = 0; j < cellsPerRow; ++j) {
    Node* cellNode = content->AddChild("item" + std::to_string(j));
    cellNode->SetActive(false);  // fields first, then Awake hooks the button
    auto* cell = cellNode->AddComponent<BodyTypeItem>();
    cell->screen = screen;
    cell->myLayout = cellNode->AddComponent<engine::LayoutElement>();

    Node* btnNode = kit::Child(cellNode, "myBtn", {0, 0}, {0, 0});
    btnNode->StretchToParent();
    kit::AddImage(btnNode, "UI/cell.png", true);
    cell->myBtn = btnNode->AddComponent<engine::Button>();

    Node* swatch = kit::Child(btnNode, "colorIcon", {0, 0}, {0, 0});
    // Anchors at 0.2 and 0.8 make the swatch 60 percent of the cell on each axis; the thumbnail's
    // 0.06 and 0.94 make it 88 percent. Both therefore follow the cell's size.
    swatch->SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
    cell->colorIcon = kit::AddImage(swatch, "UI/cell.png");
    Node* thumb = kit::Child(btnNode, "normalIcon", {0, 0}, {0, 0});
    thumb->SetAnchors({0.06f, 0.06f}, {0.94f, 0.94f});
    auto* thumbImg = thumb->AddComponent<engine::Image>();
    thumbImg->preserveAspect = true;
    // The picture takes no taps and leaves them to the button it covers.
    thumbImg->raycastTarget = false;
    cell->normalIcon = thumbImg;

    Node* border = kit::Child(btnNode, "choosedBorder", {0, 0}, {0, 0});
    border->StretchToParent();
    kit::AddImage(border, "UI/cell_worn.png");
    cell->choosedBorder = border;
    // Makes a hidden badge pinned to one point of the button. With both anchors equal it keeps its
    // fixed size, and pos is counted from that point: {1, 1} with {-26, -26} lies 26 units in from
    // the top right corner.
    auto badge = [&](const char* name, const char* picture, engine::Vec2 size, engine::Vec2 anchor, engine::Vec2 pos) {
      Node* b = kit::Child(btnNode, name, size, pos);
      b->SetAnchors(anchor, anchor);
      kit::AddImage(b, picture);
      b->SetActive(false);
      return b;
    };
    cell->selectionGO = badge("selectionGO", "UI/badge_worn.png", {64, 64}, {1, 1}, {-26, -26});
    cell->adsGO = badge("adsGO", "UI/badge_ad.png", {72, 72}, {1, 0}, {-30, 30});
    Node* coin = badge("coinGO", "UI/badge_price.png", {150, 56}, {0.5f, 0}, {0, 22});
    auto* price = kit::AddLabel(coin, "price", "0", 30, {96, 50}, {22, 0}, false);
    price->color = kit::kInk;
    cell->coinGO = coin;
    cell->coinTxtNode = &price->node();
    cell->likeGO = badge("likeGO", "UI/badge_like.png", {64, 64}, {0, 1}, {26, -26});
    cell->newGO = badge("newGO", "UI/badge_new.png", {110, 52}, {0, 1}, {50, -20});
    // The layer a hair colour is for, in a picture and in a word, big enough to read at a glance.
    Node* hair = badge("hairpartImg", "UI/badge_hair_up.png", {88, 88}, {0, 0}, {38, 38});
    cell->hairpartImg = hair->GetComponent<engine::Image>();
    Node* tag = kit::Child(btnNode, "hairpartTxt", {118, 44}, {0, 0});
    tag->SetAnchors({0.5f, 0.36f}, {0.5f, 0.36f});  // clear of the price badge along the foot
    auto* plate = tag->AddComponent<engine::Image>();
    plate->color = kit::kInk.WithAlpha(0.88f);
    plate->raycastTarget = false;
    auto* word = kit::AddLabel(tag, "text", BodyTypeItem::kHairUpText, 28, {114, 40}, {0, 0}, false);
    word->color = engine::Color::White();
    word->bestFit = true;
    word->minFontSize = 18;
    tag->SetActive(false);
    cell->hairpartTxt = word;
    cell->hairpartUp = kit::Picture(w, "UI/badge_hair_up.png");
    cell->hairpartDown = kit::Picture(w, "UI/badge_hair_down.png");

    // Straight under the cell, so a script finds it as "<item key>/favouriteGO".
    Node* fav = kit::Child(cellNode, "favouriteGO", {54, 54}, {-28, 6});
    fav->SetAnchors({1, 0.5f}, {1, 0.5f});
    kit::AddImage(fav, "UI/Icons/heart.png");
    fav->SetActive(false);
    cell->favouriteGO = fav;

    Node* ad = kit::Child(cellNode, "immersiveAd", {0, 0}, {0, 0});
    ad->StretchToParent();
    kit::AddImage(ad, "UI/cell_locked.png");
    kit::AddLabel(ad, "label", "AD", 44, {180, 80}, {0, 0});
    ad->SetActive(false);
    NativeAds::BuildImmersiveAdView(ad, "item_grid");
    cell->immersiveAd = ad;

    cell->SetCellSize(cellSize);
    // Pushed in column order, because SetData gives item j to cell j.
    row->items.push_back(cell);
    // Awake runs from here on, with the button set and the node still bearing its layout name,
    // which is the one Awake records.
    cellNode->SetActive(true);
  }
  return row;
}

}  // namespace CoreUI
