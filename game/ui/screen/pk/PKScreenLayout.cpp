// The intro's layout: two halves the size of the canvas, each with a tinted backdrop over its
// half, its banner and its plate; the light behind the upper plate; the letters on top.
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/screen/pk/PKScreen.h"
#include "game/ui/screen/themes/BattleVfx.h"
#include "game/ui/screen/themes/PKAvatarItem.h"

namespace CoreUI {

namespace {

using engine::Node;
using engine::Vec2;

Node* Half(Node* root, const char* name, bool upper) {
  Node* half = kit::Child(root, name, {1080, 1920}, {0, 0});
  Node* backdrop = half->AddChild("backdrop");
  backdrop->SetAnchors(upper ? Vec2{0, 0.5f} : Vec2{0, 0}, upper ? Vec2{1, 1} : Vec2{1, 0.5f});
  auto* img = backdrop->AddComponent<engine::Image>();
  img->color = engine::Color::FromHex(upper ? "#5B3A63" : "#4A2F55").WithAlpha(0.72f);
  img->raycastTarget = true;  // the intro has no buttons: nothing under it takes a tap
  return half;
}

// The names sit on the outer side of each plate (above the upper one, below the lower one), clear
// of the letters that meet between the plates.
PKAvatarItem* Plate(Node* half, const char* name, const char* nameGroup, float nameY,
                    engine::Ref<engine::CanvasGroup>& group) {
  Node* n = kit::Child(half, name, {300, 300}, {0, 0});
  auto* item = n->AddComponent<PKAvatarItem>();
  Node* picture = kit::Child(n, "myImg", {256, 256}, {0, 0});
  item->myImg = kit::AddImage(picture, "UI/avatar_question.png");
  item->myImg->preserveAspect = true;
  kit::AddImage(kit::Child(n, "frame", {300, 300}, {0, 0}), "UI/avatar_frame.png");
  Node* names = kit::Child(n, nameGroup, {320, 96}, {0, nameY});
  group = names->AddComponent<engine::CanvasGroup>();
  kit::AddImage(names, "UI/name_plate.png");
  item->nameTxt = kit::AddLabel(names, "nameTxt", "", 42, {290, 76}, {0, 2});
  return item;
}

Node* Banner(Node* half, const char* name, const char* picture, Vec2 pos, float angle) {
  Node* n = kit::Child(half, name, {1440, 420}, pos);
  n->SetLocalEulerAngles({0, 0, angle});
  kit::AddImage(n, picture);
  return n;
}

}  // namespace

Node* BuildPKScreen(Node* parent) {
  Node* root = parent->AddChild("PKScreen");
  root->StretchToParent();
  root->SetActive(false);
  auto* screen = root->AddComponent<PKScreen>();

  Node* upper = Half(root, "leftFinal", true);
  screen->leftFinal = upper;
  screen->leftBGRect = Banner(upper, "leftBGRect", "UI/pk_banner_top.png", {-1440, 790}, 0);
  Node* light = kit::Child(upper, "lightImg", {900, 900}, {-168, 348});
  screen->lightImg = kit::AddImage(light, "UI/pk_light.png");
  screen->leftAvatar = Plate(upper, "leftAvatar", "leftName", 195, screen->leftName);

  Node* lower = Half(root, "rightFinal", false);
  screen->rightFinal = lower;
  screen->rightBGRect = Banner(lower, "rightBGRect", "UI/pk_banner_bottom.png", {1440, -650}, 0);
  screen->rightAvatar = Plate(lower, "rightAvatar", "rightName", -195, screen->rightName);

  Node* vs = kit::Child(root, "vsGroup", {600, 400}, {0, 0});
  screen->vsGroup = vs->AddComponent<engine::CanvasGroup>();
  Node* backdrop = kit::Child(vs, "vsBG", {420, 420}, {0, 45});
  screen->vsBG = kit::AddImage(backdrop, "UI/vs_backdrop.png");
  Node* v = kit::Child(vs, "vRect", {180, 200}, {-830, 90});
  kit::AddImage(v, "UI/vs_V.png");
  screen->vRect = v;
  Node* s = kit::Child(vs, "sRect", {180, 200}, {830, 0});
  kit::AddImage(s, "UI/vs_S.png");
  screen->sRect = s;

  screen->vsVfx = BuildLandingBurst(root, "vsVfx");
  screen->vsFlash = BuildBattleFlash(root, "vsFlash");
  return root;
}

}  // namespace CoreUI
