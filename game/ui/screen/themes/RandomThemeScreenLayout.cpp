// The draw's layout: the two avatar plates and the VS emblem on a lilac panel at the top, the
// ten theme cards in two rows of five below, and Start waiting off the bottom edge.
#include "engine/assets/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/ads/native/NativeAdLayouts.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/screen/themes/BattleVfx.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/screen/game/HintItemData.h"
#include "game/ui/screen/themes/PKAvatarItem.h"
#include "game/ui/screen/themes/RandomThemeScreen.h"
#include "game/ui/screen/themes/ThemeDraw.h"
#include "game/ui/screen/themes/ThemeItem.h"

namespace CoreUI {

namespace {

using engine::Node;
using engine::Vec2;

constexpr Vec2 kCardSize{196, 252};
constexpr float kColumnStep = 208, kRowStep = 282;

// A plate: the framed picture (with a question mark on the rival's side) and, apart from it so
// it can open on its own, the name plate under it.
PKAvatarItem* AvatarPlate(Node* parent, const char* name, Vec2 pivot, Vec2 pos, Node* namePlate, bool question) {
  Node* n = kit::Child(parent, name, {230, 230}, pos);
  n->SetPivot(pivot);
  auto* item = n->AddComponent<PKAvatarItem>();
  Node* picture = kit::Child(n, "myImg", {196, 196}, {0, 0});
  item->myImg = kit::AddImage(picture, "UI/avatar_question.png");
  item->myImg->preserveAspect = true;
  if (question) {
    Node* q = kit::Child(n, "questionGO", {196, 196}, {0, 0});
    kit::AddImage(q, "UI/avatar_question.png");
    item->questionGO = q;
  }
  kit::AddImage(kit::Child(n, "frame", {230, 230}, {0, 0}), "UI/avatar_frame.png");
  item->nameTxt = kit::AddLabel(namePlate, "nameTxt", "", 38, {270, 70}, {0, 2});
  return item;
}

Node* NamePlate(Node* parent, const char* name, Vec2 pos) {
  Node* n = kit::Child(parent, name, {300, 90}, pos);
  kit::AddImage(n, "UI/name_plate.png");
  return n;
}

ThemeItem* Card(Node* slot, int id, Vec2 dealFrom) {
  Node* n = kit::Child(slot, "Theme " + std::to_string(id), kCardSize, dealFrom);
  auto* card = n->AddComponent<ThemeItem>();
  card->id = id;
  Node* picture = kit::Child(n, "img", kCardSize, {0, 0});
  card->img = kit::AddImage(picture, "RandomScreen/" + std::to_string(id) + ".png");
  const auto& hints = DefaultHintData();
  const std::string title = id >= 1 && id <= static_cast<int>(hints.size()) ? hints[id - 1].title : std::string();
  card->nameTxt = kit::AddLabel(n, "nameTxt", title, 22, {178, 40}, {0, -100}, false);
  card->nameTxt->bestFit = true;  // long and replaced titles shrink into the band
  card->nameTxt->minFontSize = 13;
  Node* dark = kit::Child(n, "darkGO", {214, 272}, {0, 0});
  kit::AddImage(dark, "UI/card_highlight.png");
  card->darkGO = dark;
  return card;
}

}  // namespace

Node* BuildRandomThemeScreen(Node* parent) {
  Node* root = parent->AddChild("RandomThemeScreen");
  root->StretchToParent();
  root->SetActive(false);  // the fields first, then Awake hooks Start
  auto* screen = root->AddComponent<RandomThemeScreen>();
  if (auto* data = root->world().Get<engine::DataFolder>()) {
    if (auto text = data->ReadText("Name.txt")) screen->nameText = *text;
    else engine::log::Warn("RandomThemeScreen: the opponent name list Name.txt is missing");
  }

  // The top: the panel, the two plates meeting at the emblem, their names under them.
  Node* top = kit::Child(root, "avatarRect", {1080, 440}, {0, -330});
  top->SetAnchors({0.5f, 1}, {0.5f, 1});
  Node* panel = kit::Child(top, "avatarBg", {1010, 420}, {0, 0});
  screen->avatarBg = kit::AddImage(panel, "UI/panel_lilac.png");
  screen->leftName = NamePlate(top, "leftName", {-265, -130});
  screen->rightName = NamePlate(top, "rightName", {265, -130});
  screen->leftAvatar = AvatarPlate(top, "leftAvatar", {1, 0.5f}, {-800, 66}, screen->leftName.Get(), false);
  screen->rightAvatar = AvatarPlate(top, "rightAvatar", {0, 0.5f}, {800, 66}, screen->rightName.Get(), true);
  Node* vs = kit::Child(top, "vsGO", {240, 240}, {0, 66});
  kit::AddImage(vs, "UI/vs_emblem.png");
  screen->vsGO = vs;
  screen->vsFlash = BuildBattleFlash(root, "vsFlash");

  // The cards: two rows of five; each starts stacked on the first card and deals out from it.
  Node* grid = kit::Child(root, "themeGrid", {1080, 2 * kRowStep}, {0, -40});
  std::vector<Vec2> slots;
  for (int i = 0; i < ThemeDraw::kThemeCount; ++i)
    slots.push_back({(i % 5 - 2) * kColumnStep, i < 5 ? kRowStep * 0.5f : -kRowStep * 0.5f});
  for (int i = 0; i < ThemeDraw::kThemeCount; ++i) {
    Node* slot = kit::Child(grid, "Slot " + std::to_string(i + 1), kCardSize, slots[i]);
    screen->items.push_back(Card(slot, i + 1, slots[0] - slots[i]));
  }

  // Start waits below the screen until the theme is decided.
  Node* bottom = kit::Child(root, "startRect", {420, 160}, {0, 330});
  bottom->SetAnchors({0.5f, 0}, {0.5f, 0});
  screen->startBtn = kit::AddButton(bottom, "startBtn", "UI/button_primary.png", {400, 150}, {0, -600});
  kit::AddLabel(&screen->startBtn->node(), "label", "START", 60, {360, 110}, {0, 4});

  Node* ad = kit::Child(root, "immersiveAd", {600, 160}, {0, 520});
  ad->SetAnchors({0.5f, 0}, {0.5f, 0});
  ad->SetActive(false);
  NativeAds::BuildImmersiveAdView(ad, "random_theme_screen");
  screen->immersiveAd = ad;
  return root;
}

}  // namespace CoreUI
