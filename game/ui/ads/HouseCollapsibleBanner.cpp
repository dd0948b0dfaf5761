/*
 * Builds a bottom banner with two faces under one root, a low strip and a taller panel, and
 * switches between them. Both are created up front, and Expand and Collapse only toggle which is
 * active and resize the root to match. A new banner starts as the strip; the caller opens it with
 * Expand. Taps on either face lead to the same click callback.
 */
#include "game/ui/ads/HouseCollapsibleBanner.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/kit/UiKit.h"

namespace HouseAds {

namespace {
engine::Text* Body(engine::Node* parent, const HouseCard& card, float size, engine::Vec2 box, engine::Vec2 pos) {
  // The font may shrink to 20 to fit the box, so longer card texts need checking against both
  // faces.
  auto* body = CoreUI::kit::AddLabel(parent, "adBody", card.body, size, box, pos, false);
  body->color = CoreUI::kit::kInk;
  body->wrap = true;
  body->bestFit = true;
  body->minFontSize = 20;
  return body;
}
}  // namespace

HouseCollapsibleBanner* HouseCollapsibleBanner::Build(engine::Node* parent, const HouseCard& card) {
  using namespace CoreUI::kit;
  engine::Node* root = Child(parent, kName, {1080, kStripHeight}, {0, 0});
  root->SetAnchors({0.5f, 0}, {0.5f, 0});
  // With the pivot at the foot, a change of height from 170 to 640 moves only the top edge.
  root->SetPivot({0.5f, 0});
  auto* self = root->AddComponent<HouseCollapsibleBanner>();
  engine::Ref<HouseCollapsibleBanner> ref(self);
  // Shared by the strip, the panel and the call to action; onClick is read at tap time, so it can
  // be set after Build.
  auto click = [ref] {
    if (ref && ref->onClick) ref->onClick();
  };

  // The strip: headline, one line of body, the AD tag.
  engine::Node* strip = Child(root, "HouseBannerStrip", {1080, kStripHeight}, {0, 0});
  AddImage(strip, "UI/panel_lilac.png", true);
  AddLabel(strip, "adHeadline", card.headline, 48, {820, 80}, {-60, 25})->color = kRose;
  Body(strip, card, 28, {820, 60}, {-60, -40});
  AddLabel(strip, "adTag", "AD", 28, {80, 44}, {480, 55}, false)->color = kInk;
  strip->AddComponent<engine::Button>()->AddListener(click);
  self->strip_ = strip;

  // The expanded panel: rises from the foot of the screen over the game until collapsed.
  engine::Node* panel = Child(root, "HouseBannerExpanded", {1080, kExpandedHeight}, {0, 0});
  panel->SetAnchors({0.5f, 0}, {0.5f, 0});
  panel->SetPivot({0.5f, 0});
  AddImage(panel, "UI/panel.png", true);
  AddLabel(panel, "adHeadline", card.headline, 66, {860, 110}, {0, 225})->color = kRose;
  engine::Node* pic = Child(panel, "adPicture", {240, 240}, {-330, 10});
  AddImage(pic, card.picture)->preserveAspect = true;
  Body(panel, card, 40, {560, 220}, {140, 20});
  engine::Button* cta = AddButton(panel, "adCtaBtn", "UI/button_primary.png", {460, 130}, {0, -215});
  AddLabel(&cta->node(), "label", card.cta, 48, {420, 100}, {0, 6});
  cta->AddListener(click);
  panel->AddComponent<engine::Button>()->AddListener(click);
  AddLabel(panel, "adTag", "AD", 30, {80, 48}, {-470, 285}, false)->color = kInk;
  // The panel reaches 320 above its centre, so a 100-high button centred at 270 ends level with
  // the top edge.
  engine::Button* collapse = AddButton(panel, kCollapseName, "UI/button_close.png", {100, 100}, {470, 270});
  collapse->AddListener([ref] {
    if (ref) ref->Collapse();
  });
  // Matches the initial expanded_ of false and the root's strip height.
  panel->SetActive(false);
  self->expanded_panel_ = panel;
  return self;
}

void HouseCollapsibleBanner::Expand() {
  expanded_ = true;
  if (expanded_panel_) expanded_panel_->SetActive(true);
  if (strip_) strip_->SetActive(false);
  node().SetSizeDelta({1080, kExpandedHeight});
}

void HouseCollapsibleBanner::Collapse() {
  // Only an open panel can collapse, so onCollapse runs once per expansion.
  if (!expanded_) return;
  expanded_ = false;
  if (expanded_panel_) expanded_panel_->SetActive(false);
  if (strip_) strip_->SetActive(true);
  node().SetSizeDelta({1080, kStripHeight});
  // Called last, when the state and size are settled, so the callback may call Expand again.
  if (onCollapse) onCollapse();
}

}  // namespace HouseAds
