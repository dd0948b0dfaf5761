// The room screen's layout: nothing of it catches a drag but its buttons (the room under it
// pans); the counters along the top, back at the top left, buy and earn at the bottom, the
// variant bar waiting below the bottom edge, and the input blocker on top.
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/BackKeyButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/general/GeneralLayouts.h"
#include "game/ui/general/WalletCounter.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/screen/inside_room/InsideRoomScreen.h"

namespace CoreUI {

namespace {

using engine::Node;
using engine::Vec2;

constexpr Vec2 kRoomCounterSize{200, 66};  // three across the top, clear of the canvas edge

Node* Counter(Node* parent, const char* name, const char* picture, Vec2 pos, engine::Ref<engine::Text>& text) {
  Node* n = kit::Child(parent, name, kRoomCounterSize, pos);
  n->SetAnchors({0.5f, 1}, {0.5f, 1});
  text = AddCounterFace(n, picture, "value", 36, false).value;
  return n;
}

engine::Button* BigButton(Node* parent, const char* name, const char* picture, const char* label, const char* icon,
                          Vec2 pos) {
  engine::Button* b = kit::AddButton(parent, name, picture, {400, 150}, pos);
  b->node().SetAnchors({0.5f, 0}, {0.5f, 0});
  kit::AddImage(kit::Child(&b->node(), "icon", {80, 80}, {-120, 4}), std::string("UI/Icons/") + icon + ".png");
  engine::Text* t = kit::AddLabel(&b->node(), "label", label, 54, {260, 110}, {40, 4});
  if (std::string(picture) == "UI/button_primary.png") t->color = engine::Color::White();
  return b;
}

}  // namespace

Node* BuildInsideRoomScreen(Node* parent) {
  Node* root = parent->AddChild("InsideRoomScreen");
  root->StretchToParent();
  root->SetActive(false);
  auto* screen = root->AddComponent<InsideRoomScreen>();

  screen->heartRect = Counter(root, "heartRect", "UI/counter_heart.png", InsideRoomScreen::HEART_OUT, screen->heartTxt);
  engine::Ref<engine::Text> moneyTxt;
  Node* money = Counter(root, "moneyUI", "UI/counter_coin.png", InsideRoomScreen::MONEY_OUT, moneyTxt);
  screen->moneyUI = money->AddComponent<MoneyUIController>();
  screen->moneyUI->moneyTxt = moneyTxt;
  screen->keyRect = Counter(root, "keyRect", "UI/counter_key.png", InsideRoomScreen::KEY_OUT, screen->keyTxt);

  screen->backBtn = kit::AddButton(root, "backBtn", "UI/button_round_white.png", {130, 130}, InsideRoomScreen::BACK_OUT,
                                   "back");
  screen->backBtn->node().SetAnchors({0, 1}, {0, 1});
  screen->backBtn->node().AddComponent<engine::BackKeyButton>();  // Esc goes back too

  screen->buyBtn = BigButton(root, "buyBtn", "UI/button_primary.png", "BUY", "key", InsideRoomScreen::BUY_OUT);
  screen->earnBtn = BigButton(root, "earnBtn", "UI/button_secondary.png", "EARN", "battle", InsideRoomScreen::EARN_OUT);

  // The variant bar: the two variants and confirm.
  Node* bar = kit::Child(root, "chooseRect", {1000, 270}, InsideRoomScreen::CHOOSE_OUT);
  bar->SetAnchors({0.5f, 0}, {0.5f, 0});
  bar->SetPivot({0.5f, 0});
  kit::AddImage(bar, "UI/panel.png", true);  // taps on the bar stay on the bar
  screen->chooseRect = bar;
  engine::Ref<InsideRoomScreen> self(screen);
  for (int v = 0; v < 2; ++v) {
    Node* cell = kit::Child(bar, "Variant " + std::to_string(v + 1), {210, 210}, {-340.0f + v * 240.0f, 0});
    kit::AddImage(cell, "UI/cell.png", true);
    auto* item = cell->AddComponent<InsideChooseItem>();
    item->myBtn = cell->AddComponent<engine::Button>();
    Node* thumb = kit::Child(cell, "thumbnail", {176, 176}, {0, 0});
    item->thumbnail = kit::AddImage(thumb, "UI/cell.png");
    item->thumbnail->preserveAspect = true;
    Node* border = kit::Child(cell, "border", {220, 220}, {0, 0});
    kit::AddImage(border, "UI/cell_worn.png");
    border->SetActive(false);
    item->border = border;
    item->screen = self;
    item->id = v + 1;
    screen->items[v] = item;
  }
  screen->confirmBtn = kit::AddButton(bar, "confirmBtn", "UI/button_confirm.png", {300, 140}, {280, 0});
  kit::AddLabel(&screen->confirmBtn->node(), "label", "CONFIRM", 46, {270, 90}, {0, 4})->color = engine::Color::White();

  Node* cover = root->AddChild("cover");
  cover->StretchToParent();
  auto* coverImg = cover->AddComponent<engine::Image>();
  coverImg->color = engine::Color::White().WithAlpha(0);
  coverImg->raycastTarget = true;
  cover->SetActive(false);
  screen->cover = cover;
  return root;
}

}  // namespace CoreUI
