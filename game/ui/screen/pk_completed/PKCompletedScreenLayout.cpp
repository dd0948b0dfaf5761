// The result screen's layout: the banner with its light over the doll, the counters waiting off
// the right edge, the gift box (a lid on a box) the rewards fly from, the claim row and the exit
// row waiting below the bottom edge, and the confetti.
#include <string>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/general/GeneralLayouts.h"
#include "game/ui/general/WalletCounter.h"
#include "game/ui/general/reward_effect/RewardEffectController.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/screen/pk_completed/PKCompletedScreen.h"
#include "game/ui/screen/pk_completed/RewardKeyController.h"

namespace CoreUI {

namespace {

using engine::Node;
using engine::Vec2;

Node* TopRight(Node* n) {
  n->SetAnchors({1, 1}, {1, 1});
  return n;
}

// The rows stand on a line just above the bottom banner, so no advertisement covers a button.
constexpr float kBannerClearance = 170;

Node* AboveBanner(Node* parent, const char* name) {
  Node* n = parent->AddChild(name);
  n->SetAnchors({0.5f, 0}, {0.5f, 0});
  n->SetAnchoredPosition({0, kBannerClearance});
  return n;
}

// A claim button: the picture, a heart and the amount.
engine::Button* ClaimButton(Node* row, const char* name, const char* picture, Vec2 pos, const char* textName,
                            engine::Ref<engine::Text>& amount, const char* badge) {
  engine::Button* b = kit::AddButton(row, name, picture, {360, 130}, pos);
  kit::AddImage(kit::Child(&b->node(), "heart", {70, 70}, {-95, 6}), "UI/Icons/heart.png");
  amount = kit::AddLabel(&b->node(), textName, "0", 54, {190, 90}, {40, 6});
  amount->color = engine::Color::White();
  amount->outlineColor = engine::Color::FromHex("#5B3A63");
  amount->outlineWidth = 3;
  if (badge) kit::AddImage(kit::Child(&b->node(), "badge", {64, 64}, {160, 50}), badge);
  return b;
}

ListVFXController* Confetti(Node* parent) {
  Node* n = parent->AddChild("confettiVFX");
  n->SetAnchors({0.5f, 1}, {0.5f, 1});
  auto* vfx = n->AddComponent<ListVFXController>();
  const char* colours[] = {"#FF6FA5", "#8E6CFF", "#2EC4B6", "#FFC94D", "#CDE8FF"};
  for (const char* c : colours) {
    Node* sys = n->AddChild(std::string("confetti ") + c);
    sys->SetAnchoredPosition({0, 30});
    auto* ps = sys->AddComponent<engine::ParticleSystem>();
    ps->playOnEnable = false;
    ps->looping = false;
    ps->duration = 1.2f;
    ps->rate = 22;
    ps->bursts = {{0, 14}};
    ps->maxParticles = 60;
    ps->lifetime = {3, 4.5f};
    ps->startSpeed = {200, 520};
    ps->startSize = {14, 26};
    ps->startRotation = {0, 360};
    ps->angularVelocity = {-360, 360};
    ps->gravity = {0, -260};
    ps->drag = 0.6f;
    ps->shape.kind = engine::EmitterShape::Kind::Box;
    ps->shape.boxSize = {1100, 10};
    ps->shape.direction = -90;
    ps->startColor = {engine::Color::FromHex(c), engine::Color::FromHex(c)};
    vfx->ps.push_back(ps);
  }
  n->SetActive(false);
  return vfx;
}

}  // namespace

Node* BuildPKCompletedScreen(Node* parent) {
  Node* root = parent->AddChild("PKCompletedScreen");
  root->StretchToParent();
  root->SetActive(false);
  auto* screen = root->AddComponent<PKCompletedScreen>();
  engine::World& world = root->world();
  screen->winLbl = kit::Picture(world, "UI/banner_win.png");
  screen->loseLbl = kit::Picture(world, "UI/banner_lose.png");
  screen->winReward = kit::Picture(world, "UI/caption_reward.png");
  screen->loseReward = kit::Picture(world, "UI/caption_reward.png");

  // The banner over the doll, its light behind it on a win.
  Node* light = kit::Child(root, "light3", {1000, 1000}, {0, 560});
  kit::AddImage(light, "UI/pk_light.png");
  screen->light3 = light;
  Node* label = kit::Child(root, "labelImg", {860, 220}, {0, 560});
  screen->labelImg = kit::AddImage(label, "UI/banner_win.png");
  Node* caption = kit::Child(root, "rewardLabel", {560, 130}, {0, 560});
  screen->rewardLabel = kit::AddImage(caption, "UI/caption_reward.png");

  // The reward panel: a dimming, the gift box, the claim row.
  Node* panel = root->AddChild("rewardGO");
  screen->rewardGO = panel;
  panel->StretchToParent();
  Node* dim = panel->AddChild("rewardBg");
  dim->StretchToParent();
  screen->rewardBg = dim->AddComponent<engine::Image>();
  screen->rewardBg->raycastTarget = false;
  Node* gift = kit::Child(panel, "giftArea", {300, 300}, {0, -960});
  screen->rewardBotImg = kit::AddImage(kit::Child(gift, "rewardBotImg", {240, 200}, {0, 0}), "UI/gift_box.png");
  screen->rewardTopImg = kit::AddImage(kit::Child(gift, "rewardTopImg", {260, 150}, {0, 175}), "UI/gift_lid.png");
  screen->giftArea = gift;
  Node* claimRow = kit::Child(AboveBanner(panel, "claimLine"), "rewardBottomRect", {800, 140}, {0, -420});
  screen->claimBtn = ClaimButton(claimRow, "claimBtn", "UI/button_confirm.png", {-195, 0}, "claimHeartTxt",
                                 screen->claimHeartTxt, nullptr);
  screen->adsBtn = ClaimButton(claimRow, "adsBtn", "UI/button_reward.png", {195, 0}, "adsHeartTxt",
                               screen->adsHeartTxt, "UI/Icons/play_ad.png");
  screen->rewardBottomRect = claimRow;
  panel->SetActive(false);

  // The exits: photo, home, a new battle.
  Node* exits = kit::Child(AboveBanner(root, "exitLine"), "bottomRect", {700, 170}, {0, -420});
  screen->takeashotBtn = kit::AddButton(exits, "takeashotBtn", "UI/button_round_violet.png", {150, 150}, {-220, 0}, "camera");
  screen->homeBtn = kit::AddButton(exits, "homeBtn", "UI/button_round_rose.png", {170, 170}, {0, 0}, "home");
  screen->undoBtn = kit::AddButton(exits, "undoBtn", "UI/button_round_teal.png", {150, 150}, {220, 0}, "battle");
  screen->bottomRect = exits;

  // The counters wait off the right edge and slide in while they count.
  screen->heartUI = BuildHeartUI(root, {190, -65}, "heartUI");
  TopRight(&screen->heartUI->node());
  screen->heartTrans = kit::Child(&screen->heartUI->node(), "heartTrans", {10, 10}, {-102, 0});
  screen->moneyUI = BuildMoneyUI(root, {190, -65}, "moneyUI");
  TopRight(&screen->moneyUI->node());
  screen->moneyTrans = kit::Child(&screen->moneyUI->node(), "moneyTrans", {10, 10}, {-102, 0});

  // The key reward: its counter below the others, and the big key.
  Node* keyRoot = root->AddChild("rewardKey");
  keyRoot->StretchToParent();
  auto* key = keyRoot->AddComponent<RewardKeyController>();
  Node* keyCounter = TopRight(kit::Child(keyRoot, "keyRect", {300, 96}, {140, -165}));
  kit::AddImage(keyCounter, "UI/counter_key.png");
  key->keyTxt = kit::AddLabel(keyCounter, "keyTxt", "0", 44, {150, 80}, {20, 0});
  key->keyTxt->color = kit::kCream;
  key->fakeRect = kit::Child(keyCounter, "fakeRect", {70, 70}, {-102, 0});
  key->keyRect = keyCounter;
  Node* big = kit::Child(keyRoot, "keyEff", {120, 120}, {0, 60});
  key->keyEff = kit::AddImage(big, "UI/big_key.png");
  big->SetActive(false);
  key->tempRect = kit::Child(keyRoot, "tempRect", {1, 1}, {0, 0});
  screen->rewardKey = key;

  screen->rewardHeart = BuildRewardEffect(root, "UI/fly_heart.png", 25, "rewardHeart");
  screen->rewardMoney = BuildRewardEffect(root, "UI/fly_coin.png", 25, "rewardMoney");
  screen->confettiVFX = Confetti(root);
  return root;
}

}  // namespace CoreUI
