/*
 * Fills the gallery from the player record and moves the screen in and out. Show measures the
 * layout first, because the rows take their size from cellSize, and then has the scroller load.
 * The scroller turns the record into rows of ids and feeds them to a recycling list, which binds
 * each row down to ArchivesItem::Init. Cards are reused for different ids, so a bind must undo
 * what the previous one left: the ad views, the picture and any load still running.
 */
#include "game/ui/screen/archives/ArchivesScreen.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/Files.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/BackKeyButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/extensions/NameFilter.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/ads/native/ImmersiveAdView.h"
#include "game/ui/ads/native/NativeAdLayouts.h"
#include "game/ui/ads/native/UINativeAdView.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"

namespace CoreUI {

namespace {

DataCore::DataBaseManager* ArchivesDb() { return DataCore::DataBaseManager::Instance(); }

void SetActive(const engine::Ref<engine::Node>& n, bool on) {
  if (n) n->SetActive(on);
}

}  // namespace

// Ads are put into the flat id list before it is cut, so they take up ordinary card places. With
// amount 6 and id 4 deleted the list is 6 5 3 2 1; with ads the rows become {6, 5}, {-998, 3}, {2,
// 1}, {-999}.
std::vector<ArchivesItemData> BuildArchiveRows(int amount, const std::vector<int>& deleted, bool withAds) {
  std::vector<int> ids;
  for (int id = amount; id >= 1; --id)
    if (std::find(deleted.begin(), deleted.end(), id) == deleted.end()) ids.push_back(id);
  if (withAds) {
    // The later ad goes in first, at place 5, which needs at least five ids. Inserting the other
    // at place 2 then pushes it to place 6, the start of the fourth row. Two to four ids get only
    // the first ad, and fewer get none.
    if (ids.size() > 4) {
      ids.insert(ids.begin() + 5, kArchiveAdSecond);
      ids.insert(ids.begin() + 2, kArchiveAdFirst);
    } else if (ids.size() >= 2) {
      ids.insert(ids.begin() + 2, kArchiveAdFirst);
    }
  }
  // Starting with one empty row means an empty gallery yields a single row without ids, the case
  // LoadLargeData tests for.
  std::vector<std::vector<int>> rows(1);
  for (int id : ids) {
    if (rows.back().size() == 2) rows.emplace_back();
    rows.back().push_back(id);
  }
  std::vector<ArchivesItemData> out;
  for (size_t i = 0; i < rows.size(); ++i) out.emplace_back(static_cast<int>(i), rows[i]);
  return out;
}

// ---- ArchivesItem -------------------------------------------------------------------------

void ArchivesItem::SetCellSize(float size) {
  if (myLayout) {
    myLayout->minWidth = size;
    // Cards keep a width to height ratio of 400 to 470: a width of 300 gives a height of 352.5.
    myLayout->minHeight = size / 400 * 470;
    myLayout->preferredWidth = size;
    myLayout->preferredHeight = size / 400 * 470;
  }
  node().SetSizeDelta({size, size / 400 * 470});
}

void ArchivesItem::Init(int id) {
  myId = id;
  // Replacing the token lets the weak pointer held by the previous load expire, so a late picture
  // does not land on a card that now stands for another id. It happens before the ad branch, so
  // turning into an ad card drops the old load as well.
  loadToken_ = std::make_shared<int>(id);
  if (id == kArchiveAdFirst || id == kArchiveAdSecond) {
    SetActive(contentGO, false);
    myPath.clear();
    node().SetName("Ad " + std::to_string(id));
    const bool first = id == kArchiveAdFirst;
    // The flag picks which of the two ad views this card uses; the other is hidden, since a reused
    // card may still show it.
    if (OmbrelSDK::OB_Data::GetBoolData("show_immersive_ads")) {
      SetActive(nativeAd, false);
      // A new ad is requested only when the tag changes or the view is not shown yet. Binding the
      // same slot again while scrolling therefore keeps the ad it has.
      if (immersiveAd)
        if (auto* v = immersiveAd->GetComponentInChildren<NativeAds::ImmersiveAdView>(true))
          if (v->placementTag != (first ? "gallery_screen_row1" : "gallery_screen_row4") || !v->Shown()) {
            v->placementTag = first ? "gallery_screen_row1" : "gallery_screen_row4";
            v->RequestAd();
            v->Show(true);
          }
      SetActive(immersiveAd, true);
    } else {
      SetActive(immersiveAd, false);
      if (nativeAd)
        if (auto* v = nativeAd->GetComponentInChildren<NativeAds::UINativeAdView>(true)) {
          v->indexNative = first ? 0 : 3;
          v->Show(true);
        }
      SetActive(nativeAd, true);
    }
    node().SetActive(true);
    return;
  }
  // The card may have been an ad before, so both ad views are hidden before the look's content is
  // shown.
  SetActive(immersiveAd, false);
  SetActive(nativeAd, false);
  SetActive(contentGO, true);
  node().SetName("Archive " + std::to_string(id));
  UIManager* ui = UIManager::Instance();
  auto* db = ArchivesDb();
  myPath = ui ? ui->GetThumbnailPath(id) : std::string();
  if (nameTxt) nameTxt->SetText(game::GetFixedInputValue(db ? db->GetArchiveName(id) : std::string(), 200));
  // A look without a thumbnail file gets no card. With no UIManager the path is empty too, so this
  // return also covers the unchecked use of `ui` below.
  if (myPath.empty() || !engine::files::Exists(myPath)) {
    node().SetActive(false);
    return;
  }
  // Hides the picture of the previous look until the new one has loaded.
  if (content) content->node().SetActive(false);
  node().SetActive(true);
  // The callback may run after the card is gone, so it holds a Ref that it can test instead of a
  // bare `this`.
  engine::Ref<ArchivesItem> self(this);
  std::weak_ptr<const void> token = loadToken_;
  ui->LoadSpriteByPathAsync(myPath, kPictureSide, token, [self](UIManager::Picture p) {
    if (!self || !self->content) return;
    self->content->sprite = std::move(p);
    self->content->node().SetActive(true);
  });
}

void ArchivesItem::OnClickMyButton() {
  // Ad ids are negative and an unbound card has id 0, so neither opens a popup.
  if (myId <= 0) return;
  if (UIManager* ui = UIManager::Instance()) ui->SpawnArchivePopup(myId, content ? content->sprite : nullptr);
}

// ---- ArchivesDoubleItem -------------------------------------------------------------------

void ArchivesDoubleItem::SetData(const ArchivesItemData& data) {
  // Keeps a copy, so that RefreshCellView can bind the row again without asking the scroller.
  myData = std::make_unique<ArchivesItemData>(data);
  if (data.ids.empty()) {
    node().SetActive(false);
    return;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i]) continue;
    // An odd number of cards leaves one id in the last row, and its second card is hidden below.
    if (i < data.ids.size()) items[i]->Init(data.ids[i]);
    else items[i]->node().SetActive(false);
  }
  node().SetActive(true);
}

void ArchivesDoubleItem::SetCellSize(float size) {
  for (auto& item : items)
    if (item) item->SetCellSize(size);
}

void ArchivesDoubleItem::RefreshCellView() {
  // Passes a copy because SetData replaces myData; a reference into the old object would dangle
  // while the ids are still being read.
  if (myData) SetData(ArchivesItemData(*myData));
}

// ---- ArchivesScroller ---------------------------------------------------------------------

void ArchivesScroller::OnEnable() { Init(); }

void ArchivesScroller::Init() {
  // The list needs its source before the reload below, which reads the row count and sizes from
  // it.
  if (scroller) scroller->SetDataSource(this);
  LoadLargeData();
}

void ArchivesScroller::LoadLargeData() {
  auto* db = ArchivesDb();
  // Ads need both flags; with either one off, the rows hold saved looks only.
  const bool ads = OmbrelSDK::OB_Data::GetBoolData("show_native_admob") && OmbrelSDK::OB_Data::MediationEnableAd();
  // The saved amount serves as the highest id, not as a count of live looks, so deleting a look
  // leaves a gap and does not renumber the others.
  _data = BuildArchiveRows(db ? db->GetAmountSavedArchives() : 0, db ? db->GetDeleteArchivesIds() : std::vector<int>{},
                           ads);
  if (scroller) scroller->Reload(true);
  // An empty gallery says how it fills rather than showing a blank wall.
  if (screen && screen->emptyTxt && screen->emptyTxt->node().parent())
    screen->emptyTxt->node().parent()->SetActive(_data.size() == 1 && _data[0].ids.empty());
}

// Empties the list to zero rows, unlike an empty gallery, which has one row without ids. The hint
// for an empty gallery is not updated here.
void ArchivesScroller::LoadSmallData() {
  _data.clear();
  if (scroller) scroller->Reload(true);
}

// Returns a row's height, not its width: a cell width of 400 gives 470. The index is ignored
// because rows share one height.
float ArchivesScroller::CellSize(int) const {
  UIManager* ui = UIManager::Instance();
  const float size = ui && ui->archivesScr ? ui->archivesScr->GetCellSize() : screen ? screen->GetCellSize() : 400;
  return size / 400 * 470;
}

// Builds one reusable row of two cards. Each card gets the look content and both ad views at once,
// so BindCell can later give it any id without building more nodes.
engine::Node* ArchivesScroller::CreateCellView(int, engine::Node& content) {
  using engine::Node;
  Node* rowNode = content.AddChild("Row");
  auto* row = rowNode->AddComponent<ArchivesDoubleItem>();
  auto* layout = rowNode->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = spacing;
  layout->padding.left = static_cast<int>(padLeft);
  layout->childAlignment = engine::TextAnchor::MiddleLeft;
  row->layout = layout;
  const float size = screen ? screen->GetCellSize() : 400;
  for (int i = 0; i < 2; ++i) {
    Node* cell = kit::Child(rowNode, "item" + std::to_string(i), {size, size / 400 * 470}, {0, 0});
    auto* item = cell->AddComponent<ArchivesItem>();
    item->myLayout = cell->AddComponent<engine::LayoutElement>();
    Node* go = cell->AddChild("contentGO");
    go->StretchToParent();
    kit::AddImage(go, "UI/cell.png", false);
    Node* pic = go->AddChild("content");
    pic->SetAnchors({0.5f, 1}, {0.5f, 1});
    pic->SetPivot({0.5f, 1});
    // A side of size - 28 with an offset of 14 leaves a margin of 14 at the top and sides. On a
    // 400 by 470 card the picture is 372 wide and ends 84 above the bottom edge, just where the
    // name strip (8 up, 76 high) begins.
    pic->SetSizeDelta({size - 28, size - 28});
    pic->SetAnchoredPosition({0, -14});
    auto* img = pic->AddComponent<engine::Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    item->content = img;
    Node* label = go->AddChild("nameTxt");
    label->SetAnchors({0, 0}, {1, 0});
    label->SetPivot({0.5f, 0});
    label->SetSizeDelta({-20, 76});
    label->SetAnchoredPosition({0, 8});
    item->nameTxt = kit::AddText(label, "", 40);
    item->nameTxt->bestFit = true;
    item->contentGO = go;
    item->myBtn = cell->AddComponent<engine::Button>();
    // The row is made active, so the card woke before its button was there.
    engine::Ref<ArchivesItem> ref(item);
    // Captures a Ref, so a click that arrives after the card is destroyed does nothing.
    item->myBtn->AddListener([ref] {
      if (ref) ref->OnClickMyButton();
    });
    if (!cell->GetComponent<engine::Image>()) {
      // A fully transparent image gives the button an area that receives taps.
      auto* catcher = cell->AddComponent<engine::Image>();
      catcher->color = engine::Color::White().WithAlpha(0);
      catcher->raycastTarget = true;
    }
    // The ad views are built asleep: their layout components must wake with their parts set.
    Node* native = cell->AddChild("nativeAd");
    native->StretchToParent();
    native->SetActive(false);
    NativeAds::BuildNativeAdView(native, 0);
    item->nativeAd = native;
    Node* immersive = cell->AddChild("immersiveAd");
    immersive->StretchToParent();
    immersive->SetActive(false);
    NativeAds::BuildImmersiveAdView(immersive, "gallery_screen_row1");
    item->immersiveAd = immersive;
    item->SetCellSize(size);
    row->items.push_back(item);
  }
  return rowNode;
}

void ArchivesScroller::BindCell(int index, engine::Node& view) {
  auto* row = view.GetComponent<ArchivesDoubleItem>();
  if (!row || index < 0 || index >= static_cast<int>(_data.size())) return;
  // Set again on each bind, because MultiScreen may have changed the spacing and padding since the
  // row was made.
  if (row->layout) {
    row->layout->spacing = spacing;
    row->layout->padding.left = static_cast<int>(padLeft);
  }
  row->SetCellSize(screen ? screen->GetCellSize() : 400);
  // A row that fails to bind is logged and left as it is, so the exception does not escape into
  // the list.
  try {
    row->SetData(_data[static_cast<size_t>(index)]);
  } catch (const std::exception& e) {
    engine::log::Warn("ArchivesScroller: row {} failed: {}", index, e.what());
  }
}

// ---- ArchivesScreen -----------------------------------------------------------------------

void ArchivesScreen::Awake() {
  if (backBtn) backBtn->AddListener([this] { OnClickBackButton(); });
}

void ArchivesScreen::MultiScreen() {
  UIManager* ui = UIManager::Instance();
  const float w = ui ? ui->UI_Width : 1080, h = ui ? ui->UI_Height : 1920;
  // With the default topHei of 245, a height of 1920 gives 1725.
  archivesHei = h - topHei + 50;
  if (archivesRect) {
    archivesRect->SetSizeDelta({w, archivesHei});
    archivesRect->SetAnchoredPosition({0, 0});
  }
  // Sizes scale with the width against a 1080 layout. At 1080 the cell is 400, the gap 50 and the
  // left padding (1080 - 800 - 50) / 2 = 115, which centres the two columns.
  cellSize = w / 1080 * 400;
  const float gap = w / 1080 * 50;
  if (archivesScroll) {
    archivesScroll->spacing = gap;
    archivesScroll->padLeft = static_cast<float>(static_cast<int>((w - 2 * cellSize - gap) * 0.5f));
    if (auto* list = archivesScroll->scroller.Get()) {
      list->spacing = w / 1080 * 126;
      list->paddingStart = 75;
      list->paddingEnd = 325;
    }
  }
}

void ArchivesScreen::Show() {
  // Must come before the rows are loaded, since they read cellSize, spacing and padLeft.
  MultiScreen();
  // Undoes the lock that OnClickBackButton set when the screen was last left.
  if (backBtn) backBtn->interactable = true;
  engine::Ref<ArchivesScreen> self(this);
  // Handed to HideTransition, or run at once when there is no UIManager. It holds a Ref because
  // the screen may be gone by the time it is called.
  auto uncovered = [self] {
    if (!self) return;
    if (UIManager* u = UIManager::Instance()) {
      u->SetGalleryBG();
      u->HidePlayer();
    }
    self->TransitionEffectUI();
    self->node().SetActive(true);
    if (self->archivesScroll) {
      // The scroller node starts out inactive, so the first showing activates it and OnEnable
      // loads the rows. Once it is active, Init has to be called directly to pick up looks saved
      // or deleted since.
      if (self->archivesScroll->node().activeInHierarchy()) self->archivesScroll->Init();
      else self->archivesScroll->node().SetActive(true);
    }
    if (UIManager* u = UIManager::Instance()) u->ReloadBanner();
  };
  if (UIManager* ui = UIManager::Instance()) ui->HideTransition(uncovered);
  else uncovered();
}

void ArchivesScreen::TransitionEffectUI() {
  UIManager* ui = UIManager::Instance();
  const float w = ui ? ui->UI_Width : 1080;
  auto slide = [this](engine::Node* n, engine::Vec2 from, engine::Vec2 to) {
    if (!n) return;
    // Stops a slide still under way, so that two tweens do not move the same node.
    engine::KillTweensOf(world(), n);
    n->SetAnchoredPosition(from);
    engine::AnchorMove(n, to, 0.66f).SetEase(engine::Ease::OutBack);
  };
  // The back button enters from the left edge, the list and the banner from one screen width to
  // the right.
  slide(backBtn ? &backBtn->node() : nullptr, {-100, backBtnPos.y}, backBtnPos);
  slide(archivesRect.Get(), {w, 0}, {0, 0});
  slide(bannerRect.Get(), {w, bannerPos.y}, bannerPos);
}

void ArchivesScreen::OnCanvasResized() {
  MultiScreen();
  // A running slide would carry on towards its target after the resize, so it is stopped and the
  // end positions are set directly. MultiScreen has already placed the list.
  for (engine::Node* n : {archivesRect.Get(), bannerRect.Get(), backBtn ? &backBtn->node() : nullptr})
    if (n) engine::KillTweensOf(world(), n);
  if (backBtn) backBtn->node().SetAnchoredPosition(backBtnPos);
  if (bannerRect) bannerRect->SetAnchoredPosition(bannerPos);
  // Views are made anew because CreateCellView fixes the picture size; binding resizes only the
  // card around it.
  if (archivesScroll && archivesScroll->scroller) archivesScroll->scroller->RemakeViews();
}

// Refreshes the visible views from the rows already held. A look saved or deleted since the last
// load needs ReloadData, which reads the record again.
void ArchivesScreen::Refresh() {
  if (archivesScroll && archivesScroll->scroller) archivesScroll->scroller->RefreshVisible();
}

void ArchivesScreen::ReloadData() {
  if (archivesScroll) archivesScroll->Init();
}

void ArchivesScreen::OnClickBackButton() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  // Locked until the next Show, so a second tap cannot start another transition.
  if (backBtn) backBtn->interactable = false;
  auto* db = ArchivesDb();
  const int step = db ? db->GetLeaderboardUserIndex() : 0;
  engine::Ref<ArchivesScreen> self(this);
  // Exceptions are swallowed here so that a failure to hide the screen does not break the
  // transition that calls this.
  auto hide = [self] {
    try {
      if (self) self->node().SetActive(false);
    } catch (...) {
    }
  };
  // Compares the step last presented with the one in the record. With 3 presented and 4 stored,
  // back opens the progress track and notes 4, so the next back goes home unless the player has
  // climbed again.
  if (ui->lastLeaderboardUserIndex < step) {
    ui->ShowTransition(
        [step] {
          UIManager* u = UIManager::Instance();
          u->lastLeaderboardUserIndex = step;
          u->SpawnLeaderboardProgress(true);
        },
        hide, 0.75f);
    return;
  }
  ui->ShowTransition([] { UIManager::Instance()->SpawnHomeScreen(); },
                     [hide] {
                       if (UIManager* u = UIManager::Instance()) u->ShuffleItemAtHome();
                       hide();
                     },
                     0.75f);
}

// ---- layout -------------------------------------------------------------------------------

engine::Node* BuildArchivesScreen(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("ArchivesScreen");
  root->StretchToParent();
  // Inactive before the component is added, so Awake runs only once backBtn is set and can take
  // its listener.
  root->SetActive(false);
  auto* screen = root->AddComponent<ArchivesScreen>();

  Node* rect = root->AddChild("archivesRect");
  // Anchored and pivoted at the bottom centre, so the height MultiScreen sets extends upwards from
  // the bottom edge.
  rect->SetAnchors({0.5f, 0}, {0.5f, 0});
  rect->SetPivot({0.5f, 0});
  rect->SetSizeDelta({1080, 1720});
  // The transparent image lets drags that begin between cards reach the scroll area.
  auto* catcher = rect->AddComponent<engine::Image>();
  catcher->color = engine::Color::White().WithAlpha(0);
  catcher->raycastTarget = true;
  rect->AddComponent<engine::RectMask>();
  Node* content = rect->AddChild("content");
  auto* scroll = rect->AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;
  scroll->vertical = true;
  auto* list = rect->AddComponent<engine::RecyclingList>();
  list->direction = engine::RecyclingList::Direction::Vertical;
  Node* scrollerNode = rect->AddChild("archivesScroll");
  scrollerNode->SetActive(false);  // Init runs when it first shows, with the layout complete
  auto* scroller = scrollerNode->AddComponent<ArchivesScroller>();
  scroller->scroller = list;
  scroller->screen = screen;
  screen->archivesScroll = scroller;
  screen->archivesRect = rect;

  Node* banner = kit::Child(root, "bannerRect", {640, 160}, {0, -115});
  banner->SetAnchors({0.5f, 1}, {0.5f, 1});
  kit::AddImage(banner, "UI/popup_title.png");
  kit::AddLabel(banner, "title", "GALLERY", 60, {560, 120}, {0, 6})->color = engine::Color::White();
  screen->bannerRect = banner;

  screen->backBtn = kit::AddButton(root, "backBtn", "UI/button_round_white.png", {130, 130}, {85, -110}, "back");
  screen->backBtn->node().SetAnchors({0, 1}, {0, 1});
  screen->backBtn->node().AddComponent<engine::BackKeyButton>();

  Node* empty = kit::Child(root, "emptyTxt", {0, 0}, {0, 0});
  kit::AddImage(empty, "UI/panel.png");
  empty->SetSizeDelta({760, 200});
  // emptyTxt refers to the label, while LoadLargeData toggles its parent; the label must stay a
  // direct child of the panel for both to appear together.
  screen->emptyTxt = kit::AddLabel(empty, "label", "Save a look in the photo studio\nand it shows here", 44, {700, 160}, {0, 0}, false);
  screen->emptyTxt->wrap = true;
  empty->SetActive(false);
  return root;
}

}  // namespace CoreUI
