/*
 * Computes where the parts of a native ad card go and builds the two kinds of ad view inside a
 * slot. CardFor() turns a slot size into a geometry of boxes and font sizes, with no access to the
 * scene. For plain cards, a layout component on the card's root applies that geometry again
 * whenever the root's size changes, so the builder creates parts with provisional sizes. The
 * immersive view gets only its placeholder pictures and its companion here, as it draws its own
 * card. Both builders must hide the slot's old content before adding anything.
 */
#include "game/ui/ads/native/NativeAdLayouts.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "game/ui/ads/native/ImmersiveAdView.h"
#include "game/ui/ads/native/LogAdsNativeRev.h"
#include "game/ui/ads/native/NativeAdDisplayField.h"
#include "game/ui/ads/native/UINativeAdView.h"
#include "game/ui/kit/UiKit.h"

namespace NativeAds {

using engine::Node;
using engine::Vec2;

namespace {

constexpr float kStripAspect = 2.2f;  // wider than this: a strip
constexpr float kCellSide = 400;      // a shorter side below this: a compact cell

// Panels are drawn with corners of 64 pixels; small cards shrink them.
float CornerScaleFor(Vec2 size) { return std::clamp(220.0f / std::max(1.0f, std::min(size.x, size.y)), 1.0f, 3.0f); }

// Lays the parts out from left to right, with the headline taking what the icon and button leave.
// For 660 by 200 the padding p is 24, the icon 152 square and the button 198 wide; the text then
// runs from x -130 to 84, which is 214 wide.
CardGeometry Strip(Vec2 s) {
  CardGeometry g;
  g.shape = CardGeometry::Shape::Strip;
  const float W = s.x, H = s.y, p = H * 0.12f;
  // A strip has no picture; Apply() deactivates the media node and activates it again if the slot
  // later takes another shape.
  g.media.shown = false;
  const float side = H - 2 * p;
  g.icon = {{-W / 2 + p + side / 2, 0}, {side, side}};
  const float ctaH = H * 0.40f, ctaW = std::min(W * 0.3f, ctaH * 2.8f);
  g.cta = {{W / 2 - p - ctaW / 2, -H * 0.06f}, {ctaW, ctaH}};
  const float left = -W / 2 + 2 * p + side, right = W / 2 - 2 * p - ctaW;
  // Keeps a positive width when the icon and button use up a narrow strip.
  const float textW = std::max(10.0f, right - left);
  g.headline = {{(left + right) / 2, H * 0.12f}, {textW, H * 0.46f}};
  g.tag = {{left + std::min(textW, H * 0.9f) / 2, -H * 0.27f}, {std::min(textW, H * 0.9f), H * 0.22f}};
  const float a = H * 0.24f;
  g.adChoices = {{W / 2 - a / 2 - p * 0.45f, H / 2 - a / 2 - p * 0.45f}, {a, a}};
  g.headlineFont = H * 0.2f;
  g.tagFont = H * 0.13f;
  g.ctaFont = ctaH * 0.46f;
  return g;
}

// Stacks downwards from the top edge: picture, then the icon and headline row, with the button
// measured up from the bottom. For 800 by 600, p is 30 and the picture 259.2 high, so the lower
// part starts at y -19.2 and is 250.8 high. The icon side is the smaller of 137.9 and 128, hence
// 128.
CardGeometry Box(Vec2 s) {
  CardGeometry g;
  g.shape = CardGeometry::Shape::Box;
  const float W = s.x, H = s.y, p = std::min(W, H) * 0.05f;
  const float mediaH = (H - 2 * p) * 0.48f;
  g.media = {{0, H / 2 - p - mediaH / 2}, {W - 2 * p, mediaH}};
  const float lowerTop = H / 2 - p - mediaH - p;
  const float lower = lowerTop - (-H / 2 + p);
  const float side = std::min(lower * 0.55f, W * 0.16f);
  g.icon = {{-W / 2 + p + side / 2, lowerTop - side / 2}, {side, side}};
  const float textLeft = -W / 2 + 2 * p + side, textRight = W / 2 - p;
  g.headline = {{(textLeft + textRight) / 2, lowerTop - side / 2}, {textRight - textLeft, side}};
  // The button takes the space left under the icon row, up to 14% of the height, but at least 40
  // units: 84 in the 800 by 600 case.
  const float ctaH = std::max(40.0f, std::min(lower - side - p, H * 0.14f));
  const float ctaW = std::min(W - 2 * p, W * 0.6f);
  g.cta = {{0, -H / 2 + p + ctaH / 2}, {ctaW, ctaH}};
  const float tagH = std::clamp(mediaH * 0.19f, 34.0f, 60.0f);
  const float tagW = tagH * 4.2f;
  const float mediaTop = H / 2 - p;
  g.tag = {{-W / 2 + p * 1.5f + tagW / 2, mediaTop - p * 0.5f - tagH / 2}, {tagW, tagH}};
  const float a = tagH * 1.25f;
  g.adChoices = {{W / 2 - p * 1.5f - a / 2, mediaTop - p * 0.5f - a / 2}, {a, a}};
  g.headlineFont = std::clamp(side * 0.36f, 24.0f, 60.0f);
  g.tagFont = tagH * 0.55f;
  g.ctaFont = ctaH * 0.46f;
  return g;
}

// Like the box, but the headline has the full width between icon and button, and the icon overlaps
// the picture's lower edge. For 300 by 300, p is 18 and the picture ends at y 0; the 60-unit icon
// centred at y 15 spans -15 to 45.
CardGeometry Cell(Vec2 s) {
  CardGeometry g;
  g.shape = CardGeometry::Shape::Cell;
  const float W = s.x, H = s.y, p = std::min(W, H) * 0.06f;
  const float mediaH = (H - 2 * p) * 0.5f;
  const float mediaTop = H / 2 - p;
  g.media = {{0, mediaTop - mediaH / 2}, {W - 2 * p, mediaH}};
  const float mediaBottom = mediaTop - mediaH;
  const float side = std::min(W, H) * 0.2f;
  g.icon = {{-W / 2 + p * 1.5f + side / 2, mediaBottom + side * 0.25f}, {side, side}};
  const float ctaH = H * 0.17f;
  g.cta = {{0, -H / 2 + p + ctaH / 2}, {W - 2 * p, ctaH}};
  // The headline fills the gap between the icon's bottom and the button's top, less a small
  // margin. In the 300 by 300 case that is from -20.4 down to -75.6, so 55.2 high.
  const float headTop = mediaBottom - side * 0.25f - p * 0.3f, headBottom = -H / 2 + p + ctaH + p * 0.3f;
  g.headline = {{0, (headTop + headBottom) / 2}, {W - 2 * p, std::max(10.0f, headTop - headBottom)}};
  const float tagH = std::max(18.0f, H * 0.09f);
  g.tag = {{-W / 2 + p * 1.4f + tagH * 2.1f, mediaTop - p * 0.4f - tagH / 2}, {tagH * 4.2f, tagH}};
  const float a = tagH * 1.1f;
  g.adChoices = {{W / 2 - p * 1.4f - a / 2, mediaTop - p * 0.4f - a / 2}, {a, a}};
  g.headlineFont = std::max(14.0f, H * 0.085f);
  g.tagFont = tagH * 0.55f;
  g.ctaFont = ctaH * 0.45f;
  return g;
}

void Apply(Node* n, const CardBox& box) {
  if (!n) return;
  n->SetAnchoredPosition(box.pos);
  n->SetSizeDelta(box.size);
  // Active state is changed only when it differs, so a plain resize does not switch nodes off and
  // on.
  if (n->activeSelf() != box.shown) n->SetActive(box.shown);
}

// The slot's own placeholder (its tint and "AD" label) gives way to the card.
void HidePlaceholder(Node* slot) {
  for (const auto& c : slot->components())
    if (auto* g = dynamic_cast<engine::Graphic*>(c.get())) g->SetEnabled(false);
  for (const auto& child : slot->children()) child->SetActive(false);
}

// Keeps a plain card's parts where its slot's current size wants them.
class PlainCardLayout : public engine::Component {
 public:
  engine::Ref<engine::Image> panel;
  engine::Ref<Node> media, image, icon, tag, choices;
  engine::Ref<engine::Text> headline, tagText, ctaLabel;
  engine::Ref<engine::Button> cta;

  void Layout() {
    const Vec2 size = node().Size();
    // Called every frame, so an unchanged size must cost next to nothing. laidOut_ starts at -1 by
    // -1, which no real size equals, so the first call goes through.
    if (size == laidOut_) return;
    laidOut_ = size;
    const CardGeometry g = CardFor(size);
    if (panel) panel->pixelsPerUnitMultiplier = g.cornerScale;
    Apply(media.Get(), g.media);
    // The picture's base is a square of the media's height; its field widens it.
    if (image) image->SetSizeDelta({g.media.size.y, g.media.size.y});
    Apply(icon.Get(), g.icon);
    if (headline) {
      Apply(&headline->node(), g.headline);
      headline->fontSize = g.headlineFont;
      headline->alignment = g.shape == CardGeometry::Shape::Cell ? engine::TextAlign::Center : engine::TextAlign::Left;
    }
    Apply(tag.Get(), g.tag);
    if (tagText) {
      tagText->node().SetSizeDelta(g.tag.size);
      tagText->fontSize = g.tagFont;
    }
    // Divides the 64-pixel corner by 45% of the tag's height to make a pill: a tag 40 high gets 64
    // / 18, about 3.6. The floor of 4 avoids dividing by zero.
    if (tag)
      if (auto* pill = tag->GetComponent<engine::Image>())
        pill->pixelsPerUnitMultiplier = 64.0f / std::max(4.0f, g.tag.size.y * 0.45f);
    Apply(choices.Get(), g.adChoices);
    // Buttons lower than 130 units get smaller corners, for example a multiplier of 2 at a height
    // of 65; taller ones stay at 1.
    if (cta) {
      Apply(&cta->node(), g.cta);
      if (auto* img = cta->node().GetComponent<engine::Image>())
        img->pixelsPerUnitMultiplier = std::max(1.0f, 130.0f / std::max(1.0f, g.cta.size.y));
    }
    if (ctaLabel) {
      // The label is kept inside the button's edges and raised slightly, by 4% of the height.
      ctaLabel->node().SetSizeDelta(g.cta.size * 0.86f);
      ctaLabel->node().SetAnchoredPosition({0, g.cta.size.y * 0.04f});
      ctaLabel->fontSize = g.ctaFont;
    }
  }

 protected:
  void OnEnable() override { Layout(); }
  void LateUpdate() override { Layout(); }

 private:
  Vec2 laidOut_{-1, -1};
};

// The box and font size given here are provisional, as PlainCardLayout sets both from the
// geometry. Best fit may then shrink a long ad text down to size 10.
engine::Text* Label(Node* parent, const char* name, float size, bool display) {
  engine::Text* t = CoreUI::kit::AddLabel(parent, name, "", size, {10, 10}, {0, 0}, display);
  t->bestFit = true;
  t->minFontSize = 10;
  return t;
}

}  // namespace

CardGeometry CardFor(Vec2 size) {
  // Guards the division below against a slot that has not been sized yet.
  size = {std::max(size.x, 1.0f), std::max(size.y, 1.0f)};
  CardGeometry g;
  // Proportions are tested before size, so 660 by 200 is a strip although its shorter side is
  // under 400. Of the rest, 300 by 300 becomes a cell and 800 by 600 a box.
  if (size.x / size.y >= kStripAspect) g = Strip(size);
  else if (std::min(size.x, size.y) < kCellSide) g = Cell(size);
  else g = Box(size);
  // The scale is 220 divided by the shorter side, held between 1 and 3: a side of 100 gives 2.2,
  // and 220 or more gives 1.
  g.cornerScale = CornerScaleFor(size);
  return g;
}

UINativeAdView* BuildNativeAdView(Node* slot, int indexNative) {
  using namespace CoreUI::kit;
  // Has to come first: it deactivates every child of the slot, which would include the card.
  HidePlaceholder(slot);
  Node* root = slot->AddChild("nativeAdRoot");
  root->StretchToParent();
  auto* layout = root->AddComponent<PlainCardLayout>();
  layout->panel = AddImage(root, "UI/panel.png", true);

  // The picture sits on a blush backdrop that clips it to the media box.
  Node* media = Child(root, "adMedia", {10, 10}, {0, 0});
  // The mask is needed because the picture field can widen the picture beyond the media box.
  media->AddComponent<engine::RectMask>();
  auto* backdrop = media->AddComponent<engine::Image>();
  backdrop->color = engine::Color::FromHex("#FFD6E0");
  backdrop->raycastTarget = true;
  Node* picture = Child(media, "adImage", {10, 10}, {0, 0});
  auto* pictureImg = picture->AddComponent<engine::Image>();
  pictureImg->raycastTarget = true;
  auto* imageField = media->AddComponent<ImageOne_DisplayField>();
  imageField->image = pictureImg;
  // Both nodes are registered, so a tap on the backdrop beside a narrow picture also counts for
  // the ad.
  imageField->gameObjects = {engine::Ref<Node>(media), engine::Ref<Node>(picture)};
  layout->media = media;
  layout->image = picture;

  Node* icon = Child(root, "adIcon", {10, 10}, {0, 0});
  auto* iconImg = icon->AddComponent<engine::Image>();
  iconImg->preserveAspect = true;
  iconImg->raycastTarget = true;
  auto* iconField = icon->AddComponent<Icon_DisplayField>();
  iconField->imgContent = iconImg;
  layout->icon = icon;

  engine::Text* headline = Label(root, "adHeadline", 40, true);
  headline->wrap = true;
  headline->raycastTarget = true;
  auto* headlineField = headline->node().AddComponent<Advertiser_DisplayField>();
  headlineField->txtContent = headline;
  layout->headline = headline;

  Node* tag = Child(root, "adTag", {10, 10}, {0, 0});
  AddImage(tag, "UI/panel_lilac.png");
  engine::Text* tagText = Label(tag, "label", 24, false);
  tagText->SetText("Sponsored");
  tagText->color = kInk;
  layout->tag = tag;
  layout->tagText = tagText;

  Node* choices = Child(root, "adChoices", {10, 10}, {0, 0});
  AddImage(choices, "UI/badge_ad.png")->preserveAspect = true;
  layout->choices = choices;

  engine::Button* cta = AddButton(root, "adCtaBtn", "UI/button_primary.png", {10, 10}, {0, 0});
  engine::Text* ctaLabel = Label(&cta->node(), "label", 36, true);
  ctaLabel->color = engine::Color::White();
  auto* ctaField = cta->node().AddComponent<Button_DisplayFied>();
  ctaField->txtContent = ctaLabel;
  layout->cta = cta;
  layout->ctaLabel = ctaLabel;
  layout->Layout();

  // The card stays hidden until the view has bound an ad and activates the root.
  root->SetActive(false);
  // The view sits on the slot and not on the root it hides; on an inactive root it would get no
  // updates and could never bind an ad.
  auto* view = slot->AddComponent<UINativeAdView>();
  view->root = root;
  view->indexNative = indexNative;
  // Asset order: texts first, then the pictures.
  view->displayFields = {engine::Ref<NativeAdDisplayField>(headlineField), engine::Ref<NativeAdDisplayField>(ctaField),
                         engine::Ref<NativeAdDisplayField>(iconField), engine::Ref<NativeAdDisplayField>(imageField)};
  return view;
}

ImmersiveAdView* BuildImmersiveAdView(Node* slot, const std::string& placementTag) {
  HidePlaceholder(slot);
  auto* view = slot->AddComponent<ImmersiveAdView>();
  view->placementTag = placementTag;
  engine::World& w = slot->world();
  view->displayHandler.dummyIcon = CoreUI::kit::Picture(w, "UI/Icons/star.png");
  view->displayHandler.dummyImage = CoreUI::kit::Picture(w, "UI/panel_lilac.png");
  view->displayHandler.dummyAdChoices = CoreUI::kit::Picture(w, "UI/badge_ad.png");
  // Added after the view, which the companion looks for on its own node when nativeAdHolder is
  // unset.
  slot->AddComponent<LogAdsNativeRev>()->nativeAdHolder = view;
  return view;
}

}  // namespace NativeAds
