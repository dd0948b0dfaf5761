// The scoring screen's layout: the player's panel across the top and the rival's above the comment
// feed, the VS emblem with the countdown between the two dolls, three judges down each side, and
// the layer the judges' sparkles fly in.
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "game/ui/ads/native/NativeAdLayouts.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/screen/scoring/BattleCommentsController.h"
#include "game/ui/screen/scoring/BattleInfoUIController.h"
#include "game/ui/screen/scoring/BattlePointUIController.h"
#include "game/ui/screen/scoring/CountdownOpponent.h"
#include "game/ui/screen/scoring/GradingVFXMovement.h"
#include "game/ui/screen/scoring/ScoringBonusTextEffect.h"
#include "game/ui/screen/scoring/ScoringScreen.h"
#include "game/ui/screen/themes/BattleVfx.h"

namespace CoreUI {

namespace {

using engine::Node;
using engine::Vec2;

// Shared centre of the light, the emblem and the emerge burst; the countdown sits 170 below it at
// (30, -60).
constexpr Vec2 kVsPos{30, 110};
// ScoringScreen's pop-up indexes allow for three rounds, one per left judge; a fourth would run
// past its five scores.
constexpr int kJudges = 3;

engine::Text* Outlined(engine::Text* t, const char* outline, float width) {
  t->outlineColor = engine::Color::FromHex(outline);
  t->outlineWidth = width;
  return t;
}

// A panel: the name on the left, the plate sliding in from the side and opening on the right.
Node* Panel(Node* parent, const char* name, const char* nameField, const char* plateName, Vec2 pivot,
            engine::Ref<engine::Text>& nameTxt, engine::Ref<BattlePointUIController>& plate, Node*& target,
            float plateX, const char* frame) {
  Node* n = kit::Child(parent, name, {1000, 150}, {0, 0});
  // The caller passes the top edge for the player's panel and the bottom edge for the rival's.
  n->SetPivot(pivot);
  kit::AddImage(kit::Child(n, "panel", {1000, 150}, {0, 0}), "UI/panel.png");
  nameTxt = Outlined(kit::AddLabel(n, nameField, "", 48, {400, 90}, {-270, 0}), "#FFFFFF", 4);
  nameTxt->bestFit = true;
  nameTxt->minFontSize = 26;
  Node* p = kit::Child(n, plateName, {10, 107}, {0, 0});
  plate = p->AddComponent<BattlePointUIController>();
  // Starts with no width, so the frame is unseen until the plate controller widens it.
  Node* f = kit::Child(p, "frameRect", {0, 107}, {75, 0});
  kit::AddImage(f, frame);
  plate->frameRect = f;
  plate->pointTxt = Outlined(kit::AddLabel(p, "pointTxt", "0", 76, {260, 100}, {75, 2}), "#FFFFFF", 5);
  // The sparkles need the plate's final place even while the plate is sliding, so this fixed node
  // marks it: plateX plus the frame's own offset of 75 gives 55 for the player and 110 for the
  // rival.
  target = kit::Child(n, std::string(plateName) + "Target", {10, 10}, {plateX + 75, 0});
  return n;
}

// Builds a judge in two layers: the seat stays under side, and the sparkle goes under effects so
// that it can fly over the panels. Only the seat is added to anchors; the caller appends the
// returned mover to the matching list, so seat and sparkle share an index, which GradingEffect
// relies on.
GradingVFXMovement* Judge(Node* effects, Node* side, const std::string& name, Vec2 pos, int avatar,
                          std::vector<engine::Ref<engine::Node>>& anchors) {
  Node* seat = kit::Child(side, name, {120, 120}, pos);
  Node* face = kit::Child(seat, "face", {104, 104}, {0, 0});
  auto* img = kit::AddImage(face, "Avatars/" + std::to_string(avatar) + ".png");
  img->preserveAspect = true;
  kit::AddImage(kit::Child(seat, "frame", {120, 120}, {0, 0}), "UI/avatar_frame.png");
  kit::AddImage(kit::Child(seat, "badge", {44, 44}, {40, -40}), "UI/Icons/star.png");
  anchors.push_back(seat);

  Node* fx = kit::Child(effects, name + " sparkle", {60, 60}, {0, 0});
  auto* move = fx->AddComponent<GradingVFXMovement>();
  move->myRect = fx;
  kit::AddImage(kit::Child(fx, "glow", {70, 70}, {0, 0}), "UI/sparkle.png");
  move->myVfx.push_back(AddGradingTrail(fx));
  // GradingVFXMovement::Init switches it on for the flight.
  fx->SetActive(false);
  return move;
}

ScoringBonusTextEffect* PopUp(Node* parent, const char* name, Vec2 pos) {
  Node* n = kit::Child(parent, name, {420, 200}, pos);
  auto* pop = n->AddComponent<ScoringBonusTextEffect>();
  pop->myCanvasGroup = n->AddComponent<engine::CanvasGroup>();
  pop->myImg = kit::AddImage(kit::Child(n, "caption", {380, 88}, {0, 40}), "UI/caption_perfect.png");
  // The number twice: a shadow under the face.
  pop->scoreTxt2 = kit::AddLabel(n, "scoreTxt2", "+0", 64, {300, 90}, {5, -45});
  pop->scoreTxt2->color = engine::Color::FromHex("#B01952");
  // Added after scoreTxt2 so that it draws on top, leaving the shadow 5 to the right and 5 below.
  pop->scoreTxt1 = Outlined(kit::AddLabel(n, "scoreTxt1", "+0", 64, {300, 90}, {0, -40}), "#FFFFFF", 4);
  pop->scoreTxt1->color = kit::kRose;
  n->SetActive(false);
  return pop;
}

}  // namespace

// Children are drawn in the order they are added, so the order of the blocks below is the stacking
// order, from the blocker and the feed up to the emoji shower and the ad. The tree is returned
// inactive; ScoringScreen::Show activates it.
Node* BuildScoringScreen(Node* parent) {
  Node* root = parent->AddChild("ScoringScreen");
  root->StretchToParent();
  root->SetActive(false);
  auto* screen = root->AddComponent<ScoringScreen>();
  engine::World& world = root->world();
  // Nothing under the verdict takes a tap (the dress-up screen's back button stays below it).
  Node* blocker = root->AddChild("blocker");
  blocker->StretchToParent();
  auto* block = blocker->AddComponent<engine::Image>();
  // Fully transparent, yet as a raycast target it still catches taps.
  block->color = engine::Color::White().WithAlpha(0);
  block->raycastTarget = true;

  // The comment feed along the bottom, under everything else.
  Node* feed = kit::Child(root, "commentsRect", {1080, 460}, {0, -460});
  // Fixed to the bottom centre by its lower edge, so y = -460 hides it exactly below the screen
  // and 0 brings it fully in.
  feed->SetAnchors({0.5f, 0}, {0.5f, 0});
  feed->SetPivot({0.5f, 0});
  feed->AddComponent<engine::RectMask>();
  auto* comments = feed->AddComponent<BattleCommentsController>();
  // Its top starts 460 below the feed's lower edge, outside the mask, and the rows hang downwards
  // from it.
  Node* column = kit::Child(feed, "layout", {1000, 10}, {0, -460});
  column->SetAnchors({0.5f, 0}, {0.5f, 0});
  column->SetPivot({0.5f, 1});
  comments->layout = column;
  for (const char* icon : {"heart_eyes", "heart", "clap", "like", "star", "smile"})
    comments->lstSp.push_back(kit::Picture(world, std::string("UI/Icons/") + icon + ".png"));
  // Rows are 120 high at a pitch of 135, leaving gaps of 15: the first three centres lie at -70,
  // -205 and -340. An even i shifts the row 40 to the left, an odd one 40 to the right.
  for (int i = 0; i < 40; ++i) {
    Node* row = kit::Child(column, "comment " + std::to_string(i + 1), {900, 120}, {i % 2 ? 40.f : -40.f, -70.f - 135 * i});
    row->SetAnchors({0.5f, 1}, {0.5f, 1});
    kit::AddImage(kit::Child(row, "bubble", {900, 120}, {0, 0}), "UI/row_other.png");
    auto* item = row->AddComponent<CommentItem>();
    item->commentTxt = kit::AddLabel(row, "commentTxt", "", 34, {560, 100}, {-150, 0}, false);
    item->commentTxt->bestFit = true;
    item->commentTxt->minFontSize = 22;
    for (int j = 0; j < 3; ++j) {
      // Icons sit at x 205, 257 and 309; being 54 wide at a pitch of 52, they overlap by 2.
      Node* icon = kit::Child(row, "icon " + std::to_string(j + 1), {54, 54}, {205.f + 52 * j, 0});
      auto* react = icon->AddComponent<ReactIcon>();
      react->img = kit::AddImage(icon, "UI/Icons/heart.png");
      item->icons.push_back(react);
    }
    item->reactTxt = kit::AddLabel(row, "reactTxt", "", 30, {110, 60}, {385, 0}, false);
    comments->items.push_back(item);
  }
  screen->comments = comments;
  screen->commentsRect = feed;

  // Judges down both sides; their sparkles fly in their own layer above the panels.
  Node* judges = kit::Child(root, "judges", {1080, 1920}, {0, 0});
  judges->StretchToParent();
  Node* info = root->AddChild("battleInfo");
  info->StretchToParent();
  Node* effects = root->AddChild("effectsRect");
  effects->StretchToParent();
  screen->effectsRect = effects;
  screen->tempRect = kit::Child(effects, "tempRect", {1, 1}, {0, 0});
  for (int i = 0; i < kJudges; ++i) {
    // Left seats stand at 330, 100 and -130; the right ones are 80 lower.
    const float y = 330.f - 230 * i;
    screen->leftGrading.push_back(
        Judge(effects, judges, "Judge L" + std::to_string(i + 1), {-455, y}, 3 + i, screen->leftGradingParent));
    // Avatars 6 to 8, apart from the left side's 3 to 5; the remainder would hold this range even
    // with more judges.
    screen->rightGrading.push_back(
        Judge(effects, judges, "Judge R" + std::to_string(i + 1), {455, y - 80}, 6 + i % 3, screen->rightGradingParent));
  }

  auto* battle = info->AddComponent<BattleInfoUIController>();
  Node* playerTarget = nullptr;
  Node* opponentTarget = nullptr;
  // -20 here and 35 for the rival repeat the InitEffect calls in StartDolls; change them together,
  // or the targets no longer mark where the plates stop.
  battle->leftRect = Panel(info, "leftRect", "playerNameTxt", "playerPoint", {0.5f, 1}, battle->playerNameTxt,
                           battle->playerPoint, playerTarget, -20, "UI/panel_lilac.png");
  battle->rightRect = Panel(info, "rightRect", "opponentNameTxt", "opponentPoint", {0.5f, 0}, battle->opponentNameTxt,
                            battle->opponentPoint, opponentTarget, 35, "UI/panel_lilac.png");
  screen->leftPointRect = playerTarget;
  screen->rightPointRect = opponentTarget;

  Node* light = kit::Child(info, "lightImg", {720, 720}, kVsPos);
  battle->lightImg = kit::AddImage(light, "UI/pk_light.png");
  Node* vs = kit::Child(info, "vsBG", {230, 230}, kVsPos);
  battle->vsBG = kit::AddImage(vs, "UI/vs_emblem.png");
  Node* count = kit::Child(info, "countdown", {300, 110}, {kVsPos.x, kVsPos.y - 170});
  kit::AddImage(count, "UI/name_plate.png");
  auto* countdown = count->AddComponent<CountdownOpponent>();
  countdown->timeTxt = kit::AddLabel(count, "timeTxt", "00:03", 60, {280, 90}, {0, 2});
  countdown->timeTxt->color = engine::Color::White();
  battle->countdown = countdown;
  battle->emergeVfx = BuildEmergeBurst(info, "emergeVfx");
  battle->emergeVfx->node().SetAnchoredPosition(kVsPos);
  battle->vsFlash = BuildBattleFlash(info, "vsFlash");
  screen->battleInfo = battle;

  // Hung on the targets, so each flash bursts at its plate's final place.
  screen->leftGradingVFX = BuildBattleFlash(playerTarget, "leftGradingVFX");
  screen->rightGradingVFX = BuildBattleFlash(opponentTarget, "rightGradingVFX");
  screen->playerScoringEff = PopUp(root, "playerScoringEff", {260, 560});
  screen->opponentScoringEff = PopUp(root, "opponentScoringEff", {-250, -120});
  // Four captions start the rival at index 1 against the player's 0. With three, both would start
  // at 0 and show the same one in each round.
  for (const char* caption : {"perfect", "gorgeous", "stunning", "so_cute"})
    screen->bonusTexts.push_back(kit::Picture(world, std::string("UI/caption_") + caption + ".png"));
  screen->emojiVfx = BuildEmojiShower(root, "emojiVfx");

  Node* ad = kit::Child(root, "immersiveAd", {600, 160}, {0, 560});
  // Held to the bottom edge like the feed, which is about 460 tall, with the ad placed above it at
  // 560.
  ad->SetAnchors({0.5f, 0}, {0.5f, 0});
  // Stays off until CheckShowNativeAd finds both flags set.
  ad->SetActive(false);
  NativeAds::BuildImmersiveAdView(ad, "scoring_screen");
  screen->immersiveAd = ad;
  return root;
}

}  // namespace CoreUI
