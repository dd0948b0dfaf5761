/*
 * Copies the assets of a native ad into widgets and registers the widgets' nodes with the ad as
 * its clickable views. OnUpdate() fills a widget and Register() hands over nodes; neither calls
 * the other, so the owning view has to run both. Empty texts and missing pictures get a
 * substitute, so a field never shows a blank.
 */
#include "game/ui/ads/native/NativeAdDisplayField.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace NativeAds {

namespace {
std::string OrFallback(const std::string& text) { return text.empty() ? kFallbackLabel : text; }
}  // namespace

void NativeAdDisplayField::SetActive(bool active) {
  boxCollider.enabled = active;
  if (auto* b = node().GetComponent<engine::Button>()) b->interactable = active;
  if (auto* g = node().GetComponent<engine::Graphic>()) g->raycastTarget = active;
}

// Climbs to the topmost node and maps the four corners of the local rectangle into its space, then
// takes their bounding box. All four are needed because rotation can make any corner the extreme
// one: a 100 by 40 field turned by 90 degrees measures 40 by 100, and one scaled by 2 measures 200
// by 80.
void NativeAdDisplayField::CalculateBoxColliderSize() {
  const engine::Node* root = &node();
  while (root->parent()) root = root->parent();
  const engine::Affine toRoot = root->WorldMatrix().Inverse() * node().WorldMatrix();
  const engine::Rect r = node().LocalRect();
  engine::Vec2 lo{0, 0}, hi{0, 0};
  bool first = true;
  for (engine::Vec2 corner : {r.Min(), r.Max(), engine::Vec2{r.x, r.y + r.h}, engine::Vec2{r.x + r.w, r.y}}) {
    const engine::Vec2 p = toRoot.TransformPoint2(corner);
    // The first corner seeds both bounds; starting from zero would wrongly stretch the box to the
    // root's origin.
    if (first) {
      lo = hi = p;
      first = false;
      continue;
    }
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  boxCollider.size = {hi.x - lo.x, hi.y - lo.y, 1};
  boxCollider.center = {0, 0, 0};
}

void Advertiser_DisplayField::Awake() {
  if (!txtContent) txtContent = node().GetComponent<engine::Text>();
}

void Advertiser_DisplayField::OnUpdate(OmbrelSDK::NativeAd& nativeAd) {
  if (txtContent) txtContent->SetText(OrFallback(nativeAd.GetHeadlineText()));
}

void Advertiser_DisplayField::Register(OmbrelSDK::NativeAd& nativeAd) { nativeAd.RegisterAdvertiserTextGameObject(&node()); }

void Button_DisplayFied::OnUpdate(OmbrelSDK::NativeAd& nativeAd) {
  if (txtContent) txtContent->SetText(OrFallback(nativeAd.GetCallToActionText()));
}

void Button_DisplayFied::Register(OmbrelSDK::NativeAd& nativeAd) { nativeAd.RegisterCallToActionGameObject(&node()); }

void Icon_DisplayField::Awake() {
  if (!imgContent) imgContent = node().GetComponent<engine::Image>();
}

void Icon_DisplayField::OnUpdate(OmbrelSDK::NativeAd& nativeAd) {
  if (!imgContent) return;
  imgContent->sprite = nativeAd.GetIconTexture();
  // A missing picture keeps a soft tint rather than a blank hole.
  imgContent->color = imgContent->sprite ? engine::Color::White() : engine::Color::FromHex("#FFD6E0");
}

void Icon_DisplayField::Register(OmbrelSDK::NativeAd& nativeAd) { nativeAd.RegisterIconImageGameObject(&node()); }

void ImageOne_DisplayField::OnUpdate(OmbrelSDK::NativeAd& nativeAd) {
  if (!image) return;
  const auto textures = nativeAd.GetImageTextures();
  engine::SpritePtr first = textures.empty() ? nullptr : textures.front();
  image->sprite = first;
  image->color = first ? engine::Color::White() : engine::Color::FromHex("#E4D4FF");
  // Without a usable picture the scale stays 1, and the height test avoids a division by zero.
  float aspect = 1;
  if (first && first->Valid() && first->region.h > 0) aspect = first->region.w / first->region.h;
  // Only the width is scaled, from a base the layout keeps square. A 1200 by 600 picture gets 2, a
  // 600 by 1200 one 0.5, and a 3000 by 500 one is held at percentMax, 4 by default.
  image->node().SetLocalScale(engine::Vec3{std::min(aspect, percentMax), 1, 1});
}

void ImageOne_DisplayField::Register(OmbrelSDK::NativeAd& nativeAd) {
  std::vector<engine::Node*> nodes;
  // Nodes that no longer exist are left out, so the ad receives no null entries.
  for (const auto& r : gameObjects)
    if (r) nodes.push_back(r.Get());
  nativeAd.RegisterImageGameObjects(nodes);
}

}  // namespace NativeAds
