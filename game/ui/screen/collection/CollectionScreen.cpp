/*
 * Shows a collection of pictures on shelf rows, page by page, in a light or a dark look. The pages
 * are read from JSON while the layout is built, and free functions turn them into names, titles
 * and rows. CollectionScroller supplies the rows to a recycling list by creating row views and
 * binding data to them. Rows and cells read the mode and the slide direction from their
 * CollectionScreen, so the screen sets both before it reloads or refreshes the list.
 */
#include "game/ui/screen/collection/CollectionScreen.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/BackKeyButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/ui/general/CollectionSwitchButton.h"
#include "game/ui/general/GeneralLayouts.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"
#include "sdk/providers/JsonRead.h"

namespace CoreUI {

// ---- the pages ----------------------------------------------------------------------------

std::vector<CollectionData> ParseCollectionPages(const std::string& json, const std::string& what) {
  // Bad input shrinks the result instead of failing: text that is not a JSON array gives no pages,
  // a malformed page is skipped, and names that are not strings are dropped. A page with id 3, no
  // topic and the names "a" and 7 becomes page 3 with an empty topic and the single name "a".
  std::vector<CollectionData> pages;
  std::string why;
  auto doc = OmbrelSDK::jsonread::Parse(json, &why);
  if (!doc || !doc->is_array()) {
    engine::log::Error("{}: not a list of pages ({}); the collection is empty", what, why.empty() ? "no array" : why);
    return pages;
  }
  for (const auto& p : *doc) {
    // The contains tests have to come first: the page is const, and reading an absent key from a
    // const JSON object is not allowed.
    if (!p.is_object() || !p.contains("id") || !p["id"].is_number_integer() || !p.contains("names") ||
        !p["names"].is_array()) {
      engine::log::Warn("{}: a page without an id or names is skipped", what);
      continue;
    }
    CollectionData d;
    d.id = p["id"].get<int>();
    if (p.contains("topic") && p["topic"].is_string()) d.topic = p["topic"].get<std::string>();
    for (const auto& n : p["names"])
      if (n.is_string()) d.names.push_back(n.get<std::string>());
    pages.push_back(std::move(d));
  }
  return pages;
}

// Theme 0 is the union of the pages, not a page of its own. A name on several pages is kept once,
// as insert reports false for a repeat, and the result is sorted by byte value, so capitals come
// before small letters. Another theme gives the first page with that id in file order, or nothing
// if there is none.
std::vector<std::string> CollectionNamesOf(const std::vector<CollectionData>& pages, int theme) {
  if (theme == 0) {
    std::vector<std::string> all;
    std::set<std::string> seen;
    for (const auto& p : pages)
      for (const auto& n : p.names)
        if (seen.insert(n).second) all.push_back(n);
    std::sort(all.begin(), all.end());
    return all;
  }
  for (const auto& p : pages)
    if (p.id == theme) return p.names;
  return {};
}

std::string CollectionTitleOf(const std::vector<CollectionData>& pages, int theme) {
  if (theme == 0) return "ALL";
  for (const auto& p : pages) {
    if (p.id != theme) continue;
    std::string t = p.topic;
    // The cast to unsigned char matters: toupper is undefined for negative values, which bytes
    // above 127 become where char is signed. Letters are raised byte by byte, so multi-byte
    // characters are not treated as a whole.
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
  }
  // Reached when no page carries the id, for instance after the page list failed to load; the
  // title bar still gets a text.
  return "?";
}

std::vector<CollectionRowData> CollectionRowsOf(const std::vector<std::string>& names, int perRow) {
  // Starting with one row means the result is never empty: without names there is still a bare
  // row.
  std::vector<CollectionRowData> rows(1);
  // With 0 the first row would stay blank and all the names would land in a second one, so the
  // count is raised to at least 1.
  perRow = std::max(1, perRow);
  for (const auto& n : names) {
    // A row is opened when a name needs it, not when the last one fills up. With 3 to a row, 7
    // names give rows of 3, 3 and 1 with new indexes 1 and 2, while 6 names give two rows and no
    // empty third.
    if (static_cast<int>(rows.back().names.size()) == perRow) rows.push_back({static_cast<int>(rows.size()), {}});
    rows.back().names.push_back(n);
  }
  return rows;
}

namespace {

// Falls back to 1080, the width the layout is built with, when there is no manager to ask;
// CanvasHeight does the same with 1920.
float CanvasWidth() {
  UIManager* ui = UIManager::Instance();
  return ui ? ui->UI_Width : 1080;
}
float CanvasHeight() {
  UIManager* ui = UIManager::Instance();
  return ui ? ui->UI_Height : 1920;
}
// A missing screen counts as light, so rows and cells can ask without testing their reference
// first.
bool Dark(const engine::Ref<CollectionScreen>& s) { return s && s->mode == CollectionMode::Dark; }

}  // namespace

// ---- CollectionItem -----------------------------------------------------------------------

void CollectionItem::Init(const std::string& imgName) {
  if (myImg) {
    if (UIManager* ui = UIManager::Instance()) ui->LoadImagePackaged(myImg.Get(), "Collection/" + imgName + ".png", {});
    else myImg->sprite = kit::Picture(world(), "Collection/" + imgName + ".png");
  }
  // Hidden in both modes at first; Refresh brings the bubble up in dark mode, which for a sliding
  // row happens once it has arrived.
  if (bub) bub->SetActive(false);
  node().SetActive(true);
  node().SetName(imgName);
}

void CollectionItem::Refresh() {
  if (bub) bub->SetActive(Dark(screen));
}

// ---- CollectionRowItem --------------------------------------------------------------------

void CollectionRowItem::SetData(const CollectionRowData& d) {
  // The view may have shown another row before, so everything that depends on the row is set again
  // here, including cells the previous row had switched off.
  data = d;
  const float w = CanvasWidth();
  if (content) {
    // A slide begun for the earlier row would carry on moving this one, so it is ended before the
    // position is reset.
    engine::KillTweensOf(world(), content.Get());
    content->SetSizeDelta({w, CollectionScroller::kRowHeight});
    content->SetAnchoredPosition({0, 0});
  }
  // Shares the width beyond 1080 among the gaps between and beside the cells: with three cells and
  // a canvas of 1440, 360 / 4 gives 90. Narrower canvases get 0 instead of a negative spacing.
  if (layout && !items.empty()) layout->spacing = std::max(0.0f, (w - 1080) / static_cast<float>(items.size() + 1));
  // Has to come before the cells' Init. It also refreshes the cells, and Init then hides their
  // bubbles again, so these stay away until the slide is over.
  RefreshCellView();
  for (size_t j = 0; j < items.size(); ++j) {
    if (!items[j]) continue;
    if (j < data.names.size()) items[j]->Init(data.names[j]);
    else items[j]->node().SetActive(false);
  }
  node().SetActive(true);
  const int dir = screen ? screen->direction : 0;
  // Direction 0 means the row was bound by opening the page or by scrolling, not by a page change:
  // it appears in place and the bubbles are settled at once.
  if (dir == 0 || !content) return RefreshItems();
  try {
    // The row starts one canvas width to the side: on the left after the previous button, on the
    // right after the next button. The delay grows with the row index, so the rows arrive one
    // after another from the top.
    content->SetAnchoredPosition({dir < 0 ? -w : w, 0});
    // The slide can outlast the row, so its completion holds a Ref and tests it.
    engine::Ref<CollectionRowItem> self(this);
    engine::AnchorMove(content.Get(), {0, 0}, 0.75f)
        .SetEase(engine::Ease::OutBack)
        .SetDelay(DELAY_TIME * static_cast<float>(data.index))
        .OnComplete([self] {
          if (self) self->RefreshItems();
        });
  } catch (const std::exception& e) {
    engine::log::Debug("CollectionRowItem: slide failed: {}", e.what());
    // Without the slide its completion would not run either, so the row is put in place and the
    // bubbles are refreshed here.
    content->SetAnchoredPosition({0, 0});
    RefreshItems();
  }
}

void CollectionRowItem::RefreshCellView() {
  const bool dark = Dark(screen);
  if (topBar) {
    topBar->sprite = dark ? darkTop : lightTop;
    // The bar closes off the top of the list, so it belongs to row 0; a recycled view has to
    // switch it on or off as its index changes.
    topBar->node().SetActive(data.index == 0);
  }
  if (bottomImg) bottomImg->sprite = dark ? darkBottom : lightBottom;
  RefreshItems();
}

void CollectionRowItem::RefreshItems() {
  // Cells beyond the row's names are inactive and are passed over; the last row is often short.
  for (auto& item : items)
    if (item && item->node().activeSelf()) item->Refresh();
}

// ---- CollectionScroller -------------------------------------------------------------------

void CollectionScroller::Init() {
  if (scroller) scroller->SetDataSource(this);
  // The rows are built before Reload, because BindCell reads them from this member when the list
  // asks for its views. Without a screen the names are empty, which still gives one bare row.
  data = CollectionRowsOf(screen ? screen->GetCurrentCollectionData() : std::vector<std::string>{}, cellsPerRow);
  if (scroller) scroller->Reload(true);
}

// Builds an empty row view that works for any index; the contents come later through BindCell. The
// content child holds all the visible parts, so SetData can slide it sideways while the row node
// keeps the place the list gave it.
engine::Node* CollectionScroller::CreateCellView(int, engine::Node& content) {
  using engine::Node;
  engine::World& w = content.world();
  Node* rowNode = content.AddChild("Row");
  auto* row = rowNode->AddComponent<CollectionRowItem>();
  row->screen = screen;
  // Both looks are fetched once for the view, so a change of mode just swaps sprites in
  // RefreshCellView.
  row->lightTop = kit::Picture(w, "Collection/row_top_light.png");
  row->darkTop = kit::Picture(w, "Collection/row_top_dark.png");
  row->lightBottom = kit::Picture(w, "Collection/shelf_light.png");
  row->darkBottom = kit::Picture(w, "Collection/shelf_dark.png");
  Node* slide = rowNode->AddChild("content");
  slide->SetSizeDelta({1080, kRowHeight});
  row->content = slide;
  // Half the shelf's height of 60 is added back, so its lower edge meets the bottom of the row;
  // the top bar, 40 high, is set flush with the upper edge in the same way.
  Node* shelf = kit::Child(slide, "bottom", {1000, 60}, {0, -kRowHeight / 2 + 30});
  row->bottomImg = shelf->AddComponent<engine::Image>();
  row->bottomImg->raycastTarget = false;
  Node* top = kit::Child(slide, "topBar", {1080, 40}, {0, kRowHeight / 2 - 20});
  row->topBar = top->AddComponent<engine::Image>();
  row->topBar->raycastTarget = false;
  Node* cells = slide->AddChild("cells");
  cells->StretchToParent();
  auto* layout = cells->AddComponent<engine::HorizontalLayoutGroup>();
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  layout->padding.left = 30;
  layout->padding.right = 30;
  row->layout = layout;
  for (int j = 0; j < cellsPerRow; ++j) {
    Node* cell = kit::Child(cells, "item" + std::to_string(j), {300, 320}, {0, 0});
    auto* item = cell->AddComponent<CollectionItem>();
    item->screen = screen;
    // Added before the picture so that it is drawn behind it.
    Node* bub = kit::Child(cell, "bub", {290, 290}, {0, 10});
    kit::AddImage(bub, "Collection/bubble.png");
    bub->SetActive(false);
    item->bub = bub;
    Node* pic = kit::Child(cell, "myImg", {300, 320}, {0, 0});
    auto* img = pic->AddComponent<engine::Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    item->myImg = img;
    row->items.push_back(item);
  }
  return rowNode;
}

void CollectionScroller::BindCell(int index, engine::Node& view) {
  auto* row = view.GetComponent<CollectionRowItem>();
  // An index outside the current rows is ignored, which leaves the view as it was.
  if (!row || index < 0 || index >= static_cast<int>(data.size())) return;
  // An exception is kept to its own row, so the list can go on binding the others.
  try {
    row->SetData(data[static_cast<size_t>(index)]);
  } catch (const std::exception& e) {
    engine::log::Warn("CollectionScroller: row {} failed: {}", index, e.what());
  }
}

// ---- CollectionScreen ---------------------------------------------------------------------

void CollectionScreen::Awake() {
  if (homeBtn) homeBtn->AddListener([this] { OnClickHomeBtn(); });
  if (prevBtn) prevBtn->AddListener([this] { OnClickPrevBtn(); });
  if (nextBtn) nextBtn->AddListener([this] { OnClickNextBtn(); });
}

// Brings back the starting state whatever the last visit left: theme 0, light mode, no slide. The
// parts that move are cleared of old tweens before they are placed, and the entrance itself waits
// in the callback below.
void CollectionScreen::Show() {
  direction = 0;
  mode = CollectionMode::Light;
  theme = 0;
  for (auto* t : {title1.Get(), title2.Get()}) {
    if (!t) continue;
    engine::KillTweensOf(world(), &t->node());
    t->node().SetActive(true);
  }
  if (title1) {
    title1->SetText(GetTitleValue());
    title1->node().SetAnchoredPosition(midTitlePos);
  }
  if (title2) title2->node().SetAnchoredPosition(leftTitlePos);
  // True means title1 is the one in the middle, which matches the positions just set. ChangePage
  // picks the leaving and the arriving label by this flag.
  isTitle1 = true;
  if (titleCover) titleCover->SetActive(false);
  for (auto* bg : {lightBg.Get(), darkBg.Get()}) {
    if (!bg) continue;
    engine::KillTweensOf(world(), bg);
    // A fade cut short by the lines above could leave a background half transparent, so both get
    // full alpha; the order of the siblings then decides which one is seen.
    bg->color = engine::Color::White();
  }
  if (lightBg) lightBg->node().SetAsLastSibling();
  if (modeBtn) {
    engine::Ref<CollectionScreen> self(this);
    modeBtn->SetData(
        false, [self] { if (self) self->SwitchDarkMode(); }, [self] { if (self) self->SwitchLightMode(); });
  }
  engine::Ref<CollectionScreen> self(this);
  // Passed to the manager's HideTransition, or called directly when there is no manager. It holds
  // the screen by Ref, since it may run later, and reads the canvas size at that moment.
  auto uncovered = [self] {
    if (!self) return;
    UIManager* u = UIManager::Instance();
    if (u) u->HidePlayer();
    const float w = CanvasWidth(), h = CanvasHeight();
    if (self->topRect) {
      self->topRect->SetSizeDelta({w, 125});
      self->topRect->SetAnchoredPosition({0, 100});
      engine::AnchorMove(self->topRect.Get(), self->topPos, 0.66f).SetEase(engine::Ease::OutBack);
    }
    if (self->bottomRect) {
      self->bottomRect->SetSizeDelta({w, h - self->topHeight});
      // The pivot is at the bottom, so moving the list down by its own height puts its top edge
      // exactly at the lower edge of the canvas, from where it rises.
      self->bottomRect->SetAnchoredPosition({0, -(h - self->topHeight)});
      engine::AnchorMove(self->bottomRect.Get(), {0, 0}, 0.66f);
    }
    self->node().SetActive(true);
    if (self->scroller) self->scroller->Init();
    if (u) u->ReloadBanner();
  };
  if (UIManager* ui = UIManager::Instance()) ui->HideTransition(uncovered);
  else uncovered();
}

// Goes straight to the resting positions that the entrance in Show would reach, ending its tweens
// so they do not pull the bars back to the old measures.
void CollectionScreen::OnCanvasResized() {
  const float w = CanvasWidth(), h = CanvasHeight();
  if (topRect) {
    engine::KillTweensOf(world(), topRect.Get());
    topRect->SetSizeDelta({w, 125});
    topRect->SetAnchoredPosition(topPos);
  }
  if (bottomRect) {
    engine::KillTweensOf(world(), bottomRect.Get());
    bottomRect->SetSizeDelta({w, h - topHeight});
    bottomRect->SetAnchoredPosition({0, 0});
  }
  // SetData works out the row width and the cell spacing from the canvas width, so rows already
  // bound would keep the old measures without this.
  if (scroller && scroller->scroller) scroller->scroller->RemakeViews();
}

void CollectionScreen::OnClickPrevBtn() { ChangePage(-1); }
void CollectionScreen::OnClickNextBtn() { ChangePage(+1); }

void CollectionScreen::ChangePage(int step) {
  // Wraps at both ends: back from 0 leads to kPages - 1, and forward from kPages - 1 leads to 0.
  // Going back needs its own branch, because in C++ -1 % kPages stays negative.
  theme = step < 0 ? (theme == 0 ? kPages - 1 : theme - 1) : (theme + 1) % kPages;
  // Two labels take turns. On a step back the middle one leaves to the right and the other, given
  // the new text, comes in from the left; a step forward mirrors this.
  engine::Text* mid = isTitle1 ? title1.Get() : title2.Get();
  engine::Text* other = isTitle1 ? title2.Get() : title1.Get();
  if (mid) {
    engine::KillTweensOf(world(), &mid->node());
    engine::AnchorMove(&mid->node(), step < 0 ? rightTitlePos : leftTitlePos, titleDuration).SetEase(engine::Ease::OutBack);
  }
  if (other) {
    engine::KillTweensOf(world(), &other->node());
    other->SetText(GetTitleValue());
    other->node().SetAnchoredPosition(step < 0 ? leftTitlePos : rightTitlePos);
    engine::AnchorMove(&other->node(), midTitlePos, titleDuration).SetEase(engine::Ease::OutBack);
  }
  // Flipped after both slides are started, as the label that was outside is now the middle one for
  // the next change.
  isTitle1 = !isTitle1;
  CoverTitle();
  // Set before the scroller's Init below, because SetData reads it when the rows are bound to
  // decide where they slide in from.
  direction = step < 0 ? -1 : 1;
  // The countdown of an earlier page change is stopped first; it would otherwise set the direction
  // to 0 too soon for the rows of this one.
  StopCoroutine(direction_);
  direction_ = StartCoroutine(DirectionBack());
  if (scroller) scroller->Init();
}

// Leaves the direction in force for five frames, long enough for the new page's rows to be bound
// with it. After that, rows bound by scrolling appear in place instead of sliding in.
engine::Task CollectionScreen::DirectionBack() {
  co_await engine::WaitFrames(5);
  direction = 0;
}

void CollectionScreen::CoverTitle() {
  if (!titleCover) return;
  titleCover->SetActive(true);
  // The delayed action holds the cover node itself, so it does not depend on the screen still
  // being there.
  engine::Ref<engine::Node> cover = titleCover;
  if (UIManager* ui = UIManager::Instance())
    ui->StartDelayAction(titleDuration, [cover] {
      if (cover) cover->SetActive(false);
    });
}

void CollectionScreen::SwitchDarkMode() { SwitchMode(CollectionMode::Dark); }
void CollectionScreen::SwitchLightMode() { SwitchMode(CollectionMode::Light); }

void CollectionScreen::SwitchMode(CollectionMode m) {
  // Set before the list is refreshed, since rows and cells take their look from this value.
  mode = m;
  engine::Image* bg = m == CollectionMode::Dark ? darkBg.Get() : lightBg.Get();
  if (bg) {
    engine::KillTweensOf(world(), bg);
    // The new background is raised to the front fully transparent and faded in, while the old one
    // stays opaque beneath it, so the two blend without a gap.
    bg->color = engine::Color::White().WithAlpha(0);
    bg->node().SetAsLastSibling();
    engine::DoFade(*bg, 1, titleDuration).SetEase(engine::Ease::Linear);
  }
  CoverTitle();
  if (scroller && scroller->scroller) scroller->scroller->RefreshVisible();
}

void CollectionScreen::OnClickHomeBtn() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  // The picture that goes into the shared gameBG follows the current mode, so the dark or light
  // look carries over to what comes after this screen.
  const std::string full = mode == CollectionMode::Dark ? darkFullBg : lightFullBg;
  ui->LoadImagePackaged(ui->gameBG.Get(), full, {});
  engine::Ref<CollectionScreen> self(this);
  ui->ShowTransition([] { UIManager::Instance()->SpawnHomeScreen(); },
                     [self] {
                       try {
                         if (UIManager* u = UIManager::Instance()) u->ShuffleItemAtHome();
                         if (self) self->node().SetActive(false);
                       } catch (...) {
                       }
                     },
                     0.75f);
}

// ---- layout -------------------------------------------------------------------------------

engine::Node* BuildCollectionScreen(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("CollectionScreen");
  root->StretchToParent();
  // Inactive before components are added, because Awake connects the buttons through fields filled
  // at the end of this function; the callback in Show switches the node on.
  root->SetActive(false);
  auto* screen = root->AddComponent<CollectionScreen>();
  engine::World& w = root->world();
  if (auto* assets = w.Get<engine::Assets>()) {
    // A missing file is logged and leaves lstData empty. The screen is still built in full, and
    // the list then has no names to show.
    if (auto text = assets->data().ReadText("Collection/pages.json"))
      screen->lstData = ParseCollectionPages(*text, "Collection/pages.json");
    else engine::log::Error("Collection/pages.json is missing; the collection is empty");
  }

  // The two backgrounds: the one drawn last is the one seen.
  Node* bgs = root->AddChild("backgrounds");
  bgs->StretchToParent();
  // Dark is added first and light second, so light lies on top, in line with the mode that Show
  // starts in. The name is compared as a std::string below because comparing two char pointers
  // would compare addresses.
  for (auto [name, pic] : {std::pair{"darkBg", "Collection/bg_dark.jpg"}, std::pair{"lightBg", "Collection/bg_light.jpg"}}) {
    Node* n = bgs->AddChild(name);
    n->StretchToParent();
    auto* img = n->AddComponent<engine::Image>();
    img->preserveAspect = true;
    img->coverRect = true;
    img->raycastTarget = true;
    img->sprite = kit::Picture(w, pic);
    (std::string(name) == "darkBg" ? screen->darkBg : screen->lightBg) = img;
  }

  // The list under the title bar.
  Node* bottom = root->AddChild("bottomRect");
  bottom->SetAnchors({0.5f, 0}, {0.5f, 0});
  bottom->SetPivot({0.5f, 0});
  bottom->SetSizeDelta({1080, 1920 - screen->topHeight});
  auto* catcher = bottom->AddComponent<engine::Image>();
  // Invisible but still a raycast target, so a drag that starts in the gaps between cells is
  // caught by the list as well.
  catcher->color = engine::Color::White().WithAlpha(0);
  catcher->raycastTarget = true;
  // Clips the rows to the list's area; they slide in from a full canvas width to the side and
  // scroll up towards the title bar.
  bottom->AddComponent<engine::RectMask>();
  Node* content = bottom->AddChild("content");
  auto* scroll = bottom->AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;
  scroll->vertical = true;
  auto* list = bottom->AddComponent<engine::RecyclingList>();
  list->direction = engine::RecyclingList::Direction::Vertical;
  list->paddingEnd = 200;  // the last row clears the bottom banner
  auto* scroller = bottom->AddComponent<CollectionScroller>();
  scroller->scroller = list;
  scroller->screen = screen;
  screen->scroller = scroller;
  screen->bottomRect = bottom;

  // The title bar: home, previous, the sliding titles under a mask, next, the mode switch.
  Node* top = root->AddChild("topRect");
  top->SetAnchors({0.5f, 1}, {0.5f, 1});
  top->SetSizeDelta({1080, 125});
  top->SetAnchoredPosition(screen->topPos);
  screen->topRect = top;
  screen->homeBtn = kit::AddButton(top, "homeBtn", "UI/button_round_white.png", {120, 120}, {-460, 0}, "home");
  screen->homeBtn->node().AddComponent<engine::BackKeyButton>();
  screen->prevBtn = kit::AddButton(top, "prevBtn", "UI/button_round_rose.png", {100, 100}, {-320, 0}, "back");
  screen->nextBtn = kit::AddButton(top, "nextBtn", "UI/button_round_rose.png", {100, 100}, {240, 0}, "back");
  // The same arrow picture as on the previous button, mirrored by a negative x scale so that it
  // points right.
  screen->nextBtn->node().SetLocalScale(engine::Vec3{-1, 1, 1});
  Node* titles = kit::Child(top, "titles", {460, 110}, {-40, 0});
  kit::AddImage(titles, "UI/name_plate.png");
  titles->AddComponent<engine::RectMask>();
  for (int i = 0; i < 2; ++i) {
    engine::Text* t = kit::AddLabel(titles, i == 0 ? "title1" : "title2", "ALL", 50, {420, 100}, {0, 6});
    t->color = kit::kCream;
    // Topics come from the data file and can be long, so the text is sized to fit its 420 by 100
    // box.
    t->bestFit = true;
    (i == 0 ? screen->title1 : screen->title2) = t;
  }
  Node* cover = kit::Child(titles, "titleCover", {460, 110}, {0, 0});
  auto* coverImg = cover->AddComponent<engine::Image>();
  coverImg->color = engine::Color::White().WithAlpha(0);
  coverImg->raycastTarget = true;  // no second tap while the titles slide
  cover->SetActive(false);
  screen->titleCover = cover;
  screen->modeBtn = BuildCollectionSwitch(top, "modeBtn", {420, 0});
  return root;
}

}  // namespace CoreUI
