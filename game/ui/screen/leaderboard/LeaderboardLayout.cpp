// The track screen's layout: the background shows through; a top bar (back, hearts, money)
// slides in over a full-height recycling list of 450-high step cells; the coin fly-out, the
// input cover and the character presentation lie above.
#include <string>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/general/GeneralLayouts.h"
#include "game/ui/general/WalletCounter.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/screen/leaderboard/LeaderboardProgress.h"
#include "game/ui/screen/leaderboard/MoveInAnArcEffect.h"
#include "game/ui/screen/leaderboard/UnlockCharacterEffect.h"

namespace CoreUI {

namespace {

using engine::Node;
using engine::Vec2;

constexpr float kTrackX = -400;  // the track's line through the heart nodes

// One half of a cell's track: 225 is half of the 450 cell height. Placed at -112.5 and 112.5, the
// two halves cover -225 to 0 and 0 to 225 and meet at the heart node. It starts hidden, and
// ShowSlider sets its value and shows it.
engine::Slider* Segment(Node* parent, const char* name, float y) {
  Node* n = kit::Child(parent, name, {30, 225}, {kTrackX, y});
  kit::AddImage(n, "UI/slider_track.png");
  auto* s = n->AddComponent<engine::Slider>();
  // The slider only displays progress; a drag on it must not change the value.
  s->interactable = false;
  s->direction = engine::Slider::Direction::BottomToTop;
  Node* fill = n->AddChild("fill");
  fill->StretchToParent();
  kit::AddImage(fill, "UI/slider_fill_rose.png");
  s->fillRect = fill;
  n->SetActive(false);
  return s;
}

engine::ParticleSystem* Sparkles(Node* parent, const char* name, Vec2 size, bool looping, int burst) {
  Node* n = kit::Child(parent, name, {0, 0}, {0, 0});
  auto* ps = n->AddComponent<engine::ParticleSystem>();
  // The cell starts these itself, the heart's when a step opens and the coin's while a claim
  // waits.
  ps->playOnEnable = false;
  ps->looping = looping;
  ps->duration = 1.0f;
  // The looping kind emits 6 a second and drifts slowly; the other emits nothing but its burst,
  // thrown at up to 420. With lives of at most 1.1 s the loop keeps about 7 alive, so the limit of
  // 40 leaves room for it and for the burst of 24.
  ps->rate = looping ? 6 : 0;
  if (burst > 0) ps->bursts = {{0, burst}};
  ps->maxParticles = 40;
  ps->lifetime = {0.6f, 1.1f};
  ps->startSpeed = {40, looping ? 90.0f : 420.0f};
  ps->startSize = {18, 34};
  ps->startRotation = {0, 360};
  ps->angularVelocity = {-180, 180};
  ps->shape.kind = engine::EmitterShape::Kind::Box;
  ps->shape.boxSize = size;
  ps->startColor = {engine::Color::FromHex("#FFC94D"), engine::Color::FromHex("#FFF6EC")};
  ps->sprite = kit::Picture(parent->world(), "UI/sparkle.png");
  return ps;
}

// A group of particle systems behind a ListVFXController, inactive until played.
ListVFXController* Effect(Node* parent, const char* name, const char* picture, std::initializer_list<const char*> colours,
                          Vec2 area, float rate, int burst, engine::FloatRange speed, engine::FloatRange size) {
  // Makes one particle system per colour, so the rate and burst count for each colour and not for
  // the whole effect: a burst of 40 in three colours throws 120 particles. A rate of 0 with a
  // burst makes a single shot, a rate without a burst a steady drift.
  Node* n = kit::Child(parent, name, {0, 0}, {0, 0});
  auto* vfx = n->AddComponent<ListVFXController>();
  for (const char* c : colours) {
    Node* sys = n->AddChild(std::string(name) + " " + c);
    auto* ps = sys->AddComponent<engine::ParticleSystem>();
    ps->playOnEnable = false;
    ps->duration = 1.2f;
    ps->rate = rate;
    if (burst > 0) ps->bursts = {{0, burst}};
    ps->maxParticles = 80;
    ps->lifetime = {0.8f, 1.6f};
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->startRotation = {0, 360};
    ps->angularVelocity = {-120, 120};
    ps->drag = 0.8f;
    ps->shape.kind = engine::EmitterShape::Kind::Box;
    ps->shape.boxSize = area;
    // Both ends of the range are the same, so each system keeps one plain colour.
    ps->startColor = {engine::Color::FromHex(c), engine::Color::FromHex(c)};
    ps->sprite = kit::Picture(parent->world(), picture);
    // The controller's list has to hold each system, since none of them starts by itself.
    vfx->ps.push_back(ps);
  }
  n->SetActive(false);
  return vfx;
}

// Builds a blank cell with its parts wired to the LeaderboardItem; the texts, looks and progress
// come later from Init. Most parts hang under `content`, while the buttons and the claimed mark
// are children of the cell and follow the slide through slideAlong.
Node* BuildCell(LeaderboardProgress* screen, Node& parent) {
  engine::World& world = parent.world();
  Node* cell = parent.AddChild("Cell (spare)");
  cell->SetActive(false);  // the fields first: Awake hooks the buttons when the list shows it
  auto* item = cell->AddComponent<LeaderboardItem>();
  item->screen = screen;
  // Both sprites of each pair are held from the start, so a change of look only swaps a reference.
  item->lockedSlot = kit::Picture(world, "UI/cell_locked.png");
  item->unlockedSlot = kit::Picture(world, "UI/cell.png");
  item->lockedCoin = kit::Picture(world, "UI/button_disabled.png");
  item->unlockedCoin = kit::Picture(world, "UI/button_reward.png");
  item->lockedHeart = kit::Picture(world, "UI/Icons/heart.png");
  item->unlockedHeart = kit::Picture(world, "UI/Icons/heart_eyes.png");

  Node* content = kit::Child(cell, "content", {1040, 450}, {LeaderboardItem::DEFAULT_CONTENT_POS_x, 0});
  item->content = content;
  item->botSlider = Segment(content, "botSlider", -112.5f);
  item->topSlider = Segment(content, "topSlider", 112.5f);

  // Added after the two segments, so the heart lies over the point where they meet. HeartLook
  // writes this size, the font size and the text position again at each change of look, so alter
  // them in both places.
  Node* heart = kit::Child(content, "heartIcon", {137, 137}, {kTrackX, 0});
  item->heartIcon = kit::AddImage(heart, "UI/Icons/heart.png");
  item->heartTxt = kit::AddLabel(heart, "heartTxt", "0", 52, {260, 70}, {0, -48});
  item->heartTxt->color = engine::Color::White();
  item->heartTxt->outlineWidth = 4;
  item->heartVfx = Sparkles(heart, "heartVfx", {120, 120}, false, 24);

  // The next goal, above the current step's node.
  Node* fake = kit::Child(content, "fakeIcon", {200, 70}, {kTrackX, 200});
  // Only the number changes: CheckFakeIcon writes the next step's goal and shows the group on the
  // user's current cell.
  kit::AddImage(kit::Child(fake, "heart", {56, 56}, {-60, 0}), "UI/Icons/heart.png");
  item->fakeValueTxt = kit::AddLabel(fake, "fakeValueTxt", "", 36, {140, 60}, {30, 0});
  fake->SetActive(false);
  item->fakeIcon = fake;

  // The character on her node frame.
  Node* slot = kit::Child(content, "slot", {330, 420}, {-110, 0});
  item->slot = kit::AddImage(slot, "UI/cell.png");
  Node* pic = kit::Child(slot, "charImg", {290, 390}, {0, 0});
  item->charImg = pic->AddComponent<engine::Image>();
  item->charImg->preserveAspect = true;
  // Decorative, so it lets touches through to the list beneath.
  item->charImg->raycastTarget = false;

  // The right column: the coins or the try-on, the claimed mark, the items.
  Node* light = kit::Child(content, "lightGO", {330, 190}, {260, 95});
  kit::AddImage(light, "UI/card_highlight.png");
  light->SetActive(false);
  item->lightGO = light;
  // The buttons are the cell's own children (above the content), sliding in with it.
  const Vec2 buttonPos{260 + LeaderboardItem::DEFAULT_CONTENT_POS_x, 95};
  // The place adds the content's resting x to 260 because the button is not under the content;
  // this keeps it in line with the highlight at 260. The try-on button shares the place, and only
  // one of the two is shown at a time.
  item->coinBtn = kit::AddButton(cell, "coinBtn", "UI/button_reward.png", {280, 120}, buttonPos);
  // This is the button's own face, whose sprite the looks swap between lockedCoin and
  // unlockedCoin.
  item->coinImg = item->coinBtn->node().GetComponent<engine::Image>();
  kit::AddImage(kit::Child(&item->coinBtn->node(), "coin", {70, 70}, {-80, 4}), "UI/Icons/coin.png");
  item->coinTxt = kit::AddLabel(&item->coinBtn->node(), "coinTxt", "0", 48, {170, 90}, {35, 4});
  item->coinTxt->color = engine::Color::White();
  item->coinTxt->outlineColor = kit::kInk;
  item->coinTxt->outlineWidth = 3;
  item->coinVfx = Sparkles(&item->coinBtn->node(), "coinVfx", {260, 100}, true, 0);
  item->tryBtn = kit::AddButton(cell, "tryBtn", "UI/button_secondary.png", {280, 120}, buttonPos);
  // Records where each node rests. A node placed beside the content but missing from this list
  // would stand still while the rest of the cell slides in.
  item->slideAlong = {{&item->coinBtn->node(), buttonPos}, {&item->tryBtn->node(), buttonPos}};
  kit::AddLabel(&item->tryBtn->node(), "label", "Try on", 46, {240, 90}, {0, 4});
  item->tryBtn->node().SetActive(false);
  const Vec2 claimPos{380 + LeaderboardItem::DEFAULT_CONTENT_POS_x, 170};
  Node* claim = kit::Child(cell, "claimGO", {86, 86}, claimPos);
  kit::AddImage(claim, "UI/badge_worn.png");
  claim->SetActive(false);
  item->claimGO = claim;
  // Has to follow the assignment above, which replaces the whole list and would drop the mark.
  item->slideAlong.emplace_back(claim, claimPos);
  // Shares the right column with the buttons, below them: its centre is at y -100 and theirs at
  // 95.
  Node* curtain = kit::Child(content, "itemsCurtain", {360, 145}, {260, -100});
  item->itemsCurtain = curtain->AddComponent<engine::Image>();
  item->itemsCurtain->preserveAspect = true;
  item->itemsCurtain->raycastTarget = false;
  curtain->SetActive(false);
  return cell;
}


}  // namespace

// The index is not needed: cells are alike until Init gives them a step.
engine::Node* LeaderboardScroller::CreateCellView(int, engine::Node& content) {
  return BuildCell(screen.Get(), content);
}

// Children added later lie over earlier ones, so the order here is list, top bar, coins, cover,
// presentation. The root stays inactive while it is built, and the parts are assigned to the
// screen before it is shown.
Node* BuildLeaderboardProgress(Node* parent) {
  Node* root = parent->AddChild("LeaderboardProgress");
  root->StretchToParent();
  root->SetActive(false);
  auto* screen = root->AddComponent<LeaderboardProgress>();

  // The list, below the top bar.
  Node* list = root->AddChild("scroller");
  // Stretched over the parent, then made 260 shorter and moved down by half of that. On a
  // 1920-high parent the list is 1660 high: its top is 260 below the upper edge and its bottom
  // meets the lower one. Change the two numbers together.
  list->SetAnchors({0, 0}, {1, 1});
  list->SetSizeDelta({0, -260});
  list->SetAnchoredPosition({0, -130});
  auto* listImg = list->AddComponent<engine::Image>();
  // Invisible, but it catches touches, so a drag that starts in a gap between cells still scrolls.
  listImg->color = engine::Color::White().WithAlpha(0);
  listImg->raycastTarget = true;
  // Clips the cells at the list's edges, or they would show in the strip behind the top bar.
  list->AddComponent<engine::RectMask>();
  Node* content = list->AddChild("content");
  auto* scroll = list->AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;
  scroll->vertical = true;
  auto* recycling = list->AddComponent<engine::RecyclingList>();
  recycling->direction = engine::RecyclingList::Direction::Vertical;
  recycling->paddingStart = 40;
  recycling->paddingEnd = 180;  // the last cell clears the bottom banner
  auto* scroller = list->AddComponent<LeaderboardScroller>();
  scroller->scroller = recycling;
  scroller->screen = screen;
  screen->scroller = scroller;

  // The top bar: back, the hearts, the money.
  Node* bar = kit::Child(root, "topBarRect", {1080, 200}, {0, LeaderboardProgress::topBarPos_y});
  // Anchored to the top edge, so its y counts from there on canvases of different height.
  bar->SetAnchors({0.5f, 1}, {0.5f, 1});
  kit::AddImage(bar, "UI/panel.png");
  screen->topBarRect = bar;
  screen->backBtn = kit::AddButton(bar, "backBtn", "UI/button_back.png", {130, 130}, {-440, 0});
  Node* hearts = kit::Child(bar, "heartRect", {300, 96}, {-90, 0});
  kit::AddImage(hearts, "UI/counter_heart.png");
  screen->heartTxt = kit::AddLabel(hearts, "heartTxt", "0", 48, {200, 80}, {30, 2});
  screen->moneyUI = BuildMoneyUI(bar, {300, 0});
  // A child of the money counter, so it keeps its place on the counter while the bar slides.
  Node* target = kit::Child(&screen->moneyUI->node(), "moneyTrans", {60, 60}, {-110, 0});
  screen->moneyTrans = target;

  // The coin fly-out: a pool of 15 coins.
  Node* fly = root->AddChild("rewardMoney");
  fly->StretchToParent();
  auto* arc = fly->AddComponent<MoveInAnArcEffect>();
  Node* temp = kit::Child(fly, "tempRect", {10, 10}, {0, 0});
  arc->tempRect = temp;
  for (int i = 0; i < 15; ++i) {
    Node* it = kit::Child(fly, "coin " + std::to_string(i), {10, 10}, {0, 0});
    auto* mi = it->AddComponent<MoveInAnArcItem>();
    mi->myRect = it;
    // The picture sits 60 to the right of its item's centre, so a turn of the item carries the
    // coin round on a circle instead of spinning it in place.
    kit::AddImage(kit::Child(it, "coin", {80, 80}, {60, 0}), "UI/fly_coin.png");
    it->SetActive(false);
    arc->lstItem.push_back(mi);
  }
  fly->SetActive(false);
  screen->rewardMoney = arc;

  // A clear sheet that takes touches while active. It lies over the list, bar and coins but under
  // the presentation, whose close button it therefore does not block.
  Node* cover = root->AddChild("cover");
  cover->StretchToParent();
  auto* coverImg = cover->AddComponent<engine::Image>();
  coverImg->color = engine::Color::White().WithAlpha(0);
  coverImg->raycastTarget = true;
  cover->SetActive(false);
  screen->cover = cover;

  // The presentation, over everything.
  Node* fx = root->AddChild("unlockEffect");
  fx->StretchToParent();
  auto* unlock = fx->AddComponent<UnlockCharacterEffect>();
  unlock->screen = screen;
  // Stops touches from reaching the track underneath while the presentation is up.
  auto* block = fx->AddComponent<engine::Image>();
  block->color = engine::Color::White().WithAlpha(0);
  block->raycastTarget = true;
  // Much wider than a 1080 canvas, so no edge shows at the sides.
  Node* bg = kit::Child(fx, "bg", {3000, 1925}, {0, 0});
  unlock->bg = kit::AddImage(bg, "Background/PROGRESS_BG.jpg");
  Node* character = kit::Child(fx, "charRect", {768, 1536}, {0, 150});
  auto* charImg = character->AddComponent<engine::Image>();
  charImg->preserveAspect = true;
  charImg->raycastTarget = false;
  unlock->charRect = character;
  // Waits out of sight on the right. Turned by 20 degrees it reaches about 533 to each side, so
  // its left end is near 1167, well past the edge at 540 of a 1080-wide canvas.
  Node* mirror = kit::Child(fx, "mirrorRect", {260, 2400}, {1700, 0});
  auto* glint = kit::AddImage(mirror, "UI/pk_light.png");
  glint->color = engine::Color::White().WithAlpha(0.55f);
  mirror->SetLocalEulerAngles({0, 0, 20});
  unlock->mirrorRect = mirror;
  // Added after the background, character and glint, so it can darken them, and before the banner,
  // which stays bright. It starts fully clear.
  Node* black = fx->AddChild("blackBg");
  black->StretchToParent();
  unlock->blackBg = black->AddComponent<engine::Image>();
  unlock->blackBg->color = engine::Color{0, 0, 0, 0};
  Node* banner = kit::Child(fx, "bannerRect", {980, 300}, {0, -600});
  kit::AddImage(banner, "UI/banner_blank.png");
  unlock->bannerRect = banner;
  // The ribbon over the banner's corner.
  Node* ribbon = kit::Child(fx, "topBannerRect", {520, 110}, {0, -545});
  kit::AddImage(ribbon, "UI/popup_title.png");
  kit::AddLabel(ribbon, "label", "New friend", 44, {440, 80}, {0, 4});
  unlock->topBannerRect = ribbon;
  Node* name = kit::Child(fx, "charName", {760, 220}, {0, -573});
  unlock->charName = name->AddComponent<engine::Image>();
  unlock->charName->preserveAspect = true;
  // The star burst below is placed at the same point; move the two together.
  Node* star = kit::Child(fx, "starRect", {200, 200}, {360, -420});
  kit::AddImage(star, "UI/star.png");
  unlock->starRect = star;
  Node* badge = kit::Child(fx, "newRect", {150, 90}, {-330, 520});
  kit::AddImage(badge, "UI/badge_new.png");
  unlock->newRect = badge;
  // The opening burst, the first shot's drifting shapes, the final shot's sparkle and star burst.
  unlock->transitionVfx = Effect(fx, "transitionVfx", "UI/sparkle.png", {"#FFC94D", "#FFF6EC", "#FF9CC2"}, {900, 900}, 0,
                                 40, {300, 900}, {24, 48});
  // Spread over a full 1080 x 1920 area at 5 a second in each of two colours. With lives of up to
  // 1.6 s, about 16 shapes at most drift at once.
  unlock->polygonVfx = Effect(fx, "polygonVfx", "UI/star.png", {"#E4D4FF", "#CDE8FF"}, {1080, 1920}, 5, 0, {20, 60},
                              {30, 70});
  unlock->unlockVFX = Effect(fx, "unlockVFX", "UI/sparkle.png", {"#FFF6EC", "#FFC94D"}, {800, 1400}, 10, 0, {20, 80},
                             {20, 40});
  // A single burst of 16 from a small area, thrown fast so the stars spread outwards.
  unlock->bigStarVfx = Effect(fx, "bigStarVfx", "UI/star.png", {"#FFC94D"}, {200, 200}, 0, 16, {500, 1100}, {40, 80});
  // Effect puts its group at the centre, so this one is moved onto the star afterwards.
  unlock->bigStarVfx->node().SetAnchoredPosition({360, -420});
  // Comes after the effects so that a white flash covers them as well. It takes no touches, being
  // a full-size sheet over the rest even when clear.
  Node* white = fx->AddChild("whiteBg");
  white->StretchToParent();
  unlock->whiteBg = white->AddComponent<engine::Image>();
  unlock->whiteBg->color = engine::Color{1, 1, 1, 0};
  unlock->whiteBg->raycastTarget = false;
  // Added last, so it lies above the white sheet and the touch blocker and can still be tapped.
  unlock->closeBtn = kit::AddButton(fx, "closeBtn", "UI/button_close.png", {120, 120}, {420, 760});
  fx->SetActive(false);
  screen->unlockEffect = unlock;
  return root;
}

}  // namespace CoreUI
