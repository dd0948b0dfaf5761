// The dress-up screen's layout: back, undo and shuffle along the top left with the money
// counter at the right; the bottom panel with the tab strip over the item grid; the camera
// and tick buttons just above the panel at the right; the submit button waiting below the
// screen; a layer the gifts fall through.
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/character/CharacterController.h"
#include "game/ui/ads/native/NativeAdLayouts.h"
#include "game/ui/general/GeneralLayouts.h"
#include "game/ui/general/WalletCounter.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/screen/game/BodyTabItem.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/game/drop_gift/DropGiftItem.h"
#include "game/ui/screen/game/tools/DressUpTools.h"

namespace CoreUI {

namespace {

using engine::Node;
using engine::Vec2;

// Taken from GameScreen, so the strip and the grid's inset built here use the same height as the
// screen's own code.
constexpr float kTabStripHei = GameScreen::kTabStripHei;
constexpr int kGiftCount = 2;

// Puts both anchors on one point of the parent, so the node keeps its fixed size and its position
// counts from that point. With {0, 1}, for example, a position of {85, -110} lies 85 right of and
// 110 below the top left corner.
Node* Anchored(Node* n, Vec2 anchor) {
  n->SetAnchors(anchor, anchor);
  return n;
}

Node* Badge(Node* parent, const char* name, const char* picture, Vec2 size, Vec2 pos) {
  Node* b = kit::Child(parent, name, size, pos);
  kit::AddImage(b, picture);
  b->SetActive(false);
  return b;
}

// An invisible image that catches drags and taps over an area.
void Catcher(Node* n) {
  // Alpha 0 hides the image, but raycastTarget still lets it be hit, so a drag that starts in a
  // gap between tabs or cells also reaches the scroll view.
  auto* img = n->AddComponent<engine::Image>();
  img->color = engine::Color::White().WithAlpha(0);
  img->raycastTarget = true;
}

void BuildTabs(GameScreen* screen, Node* panel) {
  // The width of 0 is added to the stretched anchors, so the strip is as wide as the panel; the
  // pivot on its upper edge makes it hang down from the panel's top.
  Node* strip = kit::Child(panel, "scrollTab", {0, kTabStripHei}, {0, 0});
  strip->SetAnchors({0, 1}, {1, 1});
  strip->SetPivot({0.5f, 1});
  Catcher(strip);
  Node* content = strip->AddChild("content");
  // Pinned to the strip's left edge at full height with no width of its own; the fitter below sets
  // the width from the row of tabs.
  content->SetAnchors({0, 0}, {0, 1});
  content->SetPivot({0, 0.5f});
  content->SetSizeDelta({0, 0});
  auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 8;
  row->padding.left = 20;
  row->padding.right = 20;
  row->childAlignment = engine::TextAnchor::LowerLeft;
  // The row is as wide as its shown tabs. With tabs 170 wide, five need 20 + 5 * 170 + 4 * 8 + 20
  // = 922 and fit a panel of 1080, while six need 1100 and have to scroll.
  content->AddComponent<engine::ContentSizeFitter>()->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  auto* scroll = strip->AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->horizontal = true;
  scroll->vertical = false;
  screen->scrollTab = scroll;

  for (int i = 0; i < SimpleDoll::CharacterController::TOTAL_TAB; ++i) {
    Node* t = kit::Child(content, "tab" + std::to_string(i), {170, 130}, {0, 0});
    t->SetActive(false);  // shown once its category and icon are in
    auto* tab = t->AddComponent<BodyTabItem>();
    kit::AddImage(t, "UI/tab.png", true);
    tab->myBtn = t->AddComponent<engine::Button>();
    // Added before the icon, so the highlight draws over the tab's picture but under the icon.
    Node* chosen = kit::Child(t, "choosedBG", {0, 0}, {0, 0});
    chosen->StretchToParent();
    kit::AddImage(chosen, "UI/tab_selected.png");
    chosen->SetActive(false);
    tab->choosedBG = chosen;
    Node* icon = kit::Child(t, "icon", {104, 104}, {0, -4});
    auto* iconImg = icon->AddComponent<engine::Image>();
    iconImg->preserveAspect = true;
    // The icon lets taps through to the tab's own image, where the button sits.
    iconImg->raycastTarget = false;
    tab->icon = iconImg;
    tab->screen = screen;
    // Pushed in creation order, so a tab's index in the list equals the number in its node name.
    screen->tabs.push_back(tab);
  }
}

void BuildGrid(GameScreen* screen, Node* panel) {
  // Stretched over the panel, then made 150 shorter and moved down by half of that, which takes
  // the whole cut from the top. In a panel 794 high the grid is 644 high and begins right under
  // the tab strip.
  Node* grid = kit::Child(panel, "bodyTypeScroll", {0, -kTabStripHei}, {0, -kTabStripHei / 2});
  grid->SetAnchors({0, 0}, {1, 1});
  Catcher(grid);
  grid->AddComponent<engine::RectMask>();  // rows scroll out at the grid's edges, not under the banner
  Node* content = grid->AddChild("content");
  auto* scroll = grid->AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;
  scroll->vertical = true;
  auto* list = grid->AddComponent<engine::RecyclingList>();
  list->direction = engine::RecyclingList::Direction::Vertical;
  auto* scroller = grid->AddComponent<BodyTypeScroller>();
  scroller->scroller = list;
  scroller->screen = screen;
  scroller->cellsPerRow = GameScreen::kCellsPerRow;
  screen->bodyTypeScroll = scroller;
  screen->gridRect = grid;
}

// The layer has no image of its own, so while the gifts are hidden it takes no taps from the
// controls beneath it.
void BuildGifts(GameScreen* screen, Node* root) {
  Node* layer = root->AddChild("giftLayer");
  layer->StretchToParent();
  for (int i = 0; i < kGiftCount; ++i) {
    Node* g = kit::Child(layer, "gift" + std::to_string(i), {240, 200}, {0, 0});
    // Inactive before the component is added, so its fields are filled in before its Awake can
    // run.
    g->SetActive(false);
    auto* gift = g->AddComponent<DropGiftItem>();
    kit::AddImage(g, "UI/gift_box.png", true);
    gift->myBtn = g->AddComponent<engine::Button>();
    gift->myRect = g;
    // A child of the box, so it moves along with it. It reaches 54 + 75 = 129 above the box's
    // centre, 29 over the box's top edge, and stands out 10 at each side.
    Node* lid = kit::Child(g, "topRect", {260, 150}, {0, 54});
    kit::AddImage(lid, "UI/gift_lid.png");
    gift->topRect = lid;
    screen->lstGift.push_back(gift);
  }
}

// A hidden panel with a plain "AD" label; the caller builds the actual ad view inside the returned
// node.
Node* AdSlot(Node* root, const char* name, Vec2 size, Vec2 pos) {
  Node* ad = kit::Child(root, name, size, pos);
  kit::AddImage(ad, "UI/panel_lilac.png");
  kit::AddLabel(ad, "label", "AD", 44, {200, 80}, {0, 0});
  ad->SetActive(false);
  return ad;
}

}  // namespace

// Returns the root still inactive, with the screen's layout fields filled in. Later children draw
// over earlier ones, so the order of the calls below is also the stacking order.
Node* BuildGameScreen(Node* parent) {
  Node* root = parent->AddChild("GameScreen");
  root->StretchToParent();
  root->SetActive(false);  // the fields first, then Awake hooks the buttons
  auto* screen = root->AddComponent<GameScreen>();

  // The bottom panel, its tabs and its grid.
  Node* panel = Anchored(kit::Child(root, "bottomRect", {1080, 794}, {0, 0}), {0.5f, 0});
  // With the pivot on the bottom edge, a change of the panel's height moves only its top edge.
  panel->SetPivot({0.5f, 0});
  kit::AddImage(panel, "UI/panel.png", true);
  screen->bottomRect = panel;
  BuildTabs(screen, panel);
  BuildGrid(screen, panel);

  // Along the top.
  screen->backBtn = kit::AddButton(root, "backBtn", "UI/button_back.png", {130, 130}, screen->backBtnPos);
  // The three buttons start at GameScreen's resting positions, the ones its entrance animation
  // uses. Being 130 wide and 160 apart, they leave gaps of 30.
  Anchored(&screen->backBtn->node(), {0, 1});
  screen->undoBtn = kit::AddButton(root, "undoBtn", "UI/button_round_violet.png", {130, 130}, screen->undoBtnPos, "undo");
  Anchored(&screen->undoBtn->node(), {0, 1});
  screen->shuffleBtn =
      kit::AddButton(root, "shuffleBtn", "UI/button_round_rose.png", {130, 130}, screen->shuffleBtnPos, "shuffle");
  Anchored(&screen->shuffleBtn->node(), {0, 1});
  Node* amount = Badge(&screen->shuffleBtn->node(), "amountShuffleGO", "UI/badge_dot.png", {56, 56}, {48, 48});
  // The "3" matches the starting value of amountShuffle but is a separate literal, so the two have
  // to be changed together.
  screen->amountShuffleTxt = kit::AddLabel(amount, "amountShuffleTxt", "3", 30, {56, 56}, {0, 0}, false);
  screen->amountShuffleTxt->color = engine::Color::White();
  screen->amountShuffleGO = amount;
  screen->adsShuffleGO = Badge(&screen->shuffleBtn->node(), "adsShuffleGO", "UI/badge_ad.png", {72, 72}, {46, 46});

  Node* money = Anchored(kit::Child(root, "moneyUI", {300, 96}, screen->moneyPos), {1, 1});
  engine::Text* moneyTxt = AddCounterFace(money, "UI/counter_coin.png", "moneyTxt", 40, false).value;
  auto* moneyUI = money->AddComponent<MoneyUIController>();
  moneyUI->moneyTxt = moneyTxt;
  moneyUI->moneyTxt->color = engine::Color::White();
  screen->moneyUI = moneyUI;

  // Above the panel at the right, and the submit button below the screen.
  screen->takeashotBtn =
      kit::AddButton(root, "takeashotBtn", "UI/button_round_teal.png", {170, 170}, {110, 912}, "camera");
  // Measured from the bottom right corner, x = 110 puts the button's left edge 110 - 85 = 25
  // beyond the screen, so it starts out of sight. Its lower edge, at 912 - 85 = 827, clears the
  // 794 high panel by 33. The tick button shares this spot, as a look ends with one or the other.
  Anchored(&screen->takeashotBtn->node(), {1, 0});
  screen->tickBtn = kit::AddButton(root, "tickBtn", "UI/button_round_teal.png", {170, 170}, {110, 912}, "tick");
  Anchored(&screen->tickBtn->node(), {1, 0});
  screen->submitBtn = kit::AddButton(root, "submitBtn", "UI/button_primary.png", {440, 150}, {0, -120});
  // At y = -120 and 150 high, its top edge is 45 below the screen's bottom.
  Anchored(&screen->submitBtn->node(), {0.5f, 0});
  kit::AddLabel(&screen->submitBtn->node(), "label", "SUBMIT", 56, {400, 110}, {0, 4})->color = engine::Color::White();

  screen->nativeAd = AdSlot(root, "nativeAd", {900, 520}, {0, -300});
  NativeAds::BuildNativeAdView(screen->nativeAd.Get(), -1);
  screen->immersiveAd = AdSlot(root, "immersiveAd", {900, 700}, {0, -250});
  NativeAds::BuildImmersiveAdView(screen->immersiveAd.Get(), "dressup_screen");
  // Built after the panel, buttons and ad slots, so falling gifts pass in front of them.
  BuildGifts(screen, root);
  screen->tools = BuildDressUpTools(screen, root, panel);
  return root;
}

}  // namespace CoreUI
