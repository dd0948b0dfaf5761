/*
 * Requests a native ad from the banner-and-native network and draws it as a card fitted to the
 * node's size. RequestAd passes handlers to the network; a loaded ad goes to OnLoaded, which swaps
 * the paid listener, draws the card and then tells the listeners. Draw rebuilds the whole card
 * from the current ad, and LateUpdate calls it again when the node's size differs from the size
 * last drawn. Missing texts and pictures are filled from a fallback label and the chosen display
 * handler.
 */
#include "game/ui/ads/native/ImmersiveAdView.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "game/ombrel_sdk/OB_Utils.h"
#include "game/ombrel_sdk/native/NativeAdManager.h"
#include "game/ui/ads/native/NativeAdDisplayField.h"
#include "game/ui/ads/native/NativeAdLayouts.h"
#include "game/ui/kit/UiKit.h"

namespace NativeAds {

namespace {

using engine::Node;
using engine::Vec2;

const engine::Color kBlush = engine::Color::FromHex("#FFD6E0");

// A box marked as not shown still gets its node, only inactive, so later steps can fill and
// register it without a null check.
Node* Place(Node* parent, const char* name, const CardBox& box) {
  Node* n = CoreUI::kit::Child(parent, name, box.size, box.pos);
  n->SetActive(box.shown);
  return n;
}

engine::Image* Picture(Node* n, engine::SpritePtr sprite, engine::Color tint) {
  auto* img = n->AddComponent<engine::Image>();
  img->sprite = std::move(sprite);
  // White leaves the sprite's own colours as they are; the tint is for a plain area with no
  // sprite.
  img->color = img->sprite ? engine::Color::White() : tint;
  img->raycastTarget = true;
  return img;
}

// The picture grown to cover `box` without distortion; the box clips it.
void Cover(Node* media, engine::SpritePtr sprite, Vec2 box) {
  Node* pic = media->AddChild("picture");
  Vec2 size = box;
  if (sprite && sprite->Valid()) {
    const float a = sprite->region.w / sprite->region.h;
    // A 2:1 sprite in a 300 by 300 box becomes 600 by 300, and a 1:2 sprite 300 by 600. Without a
    // valid sprite the box size is kept.
    if (a > box.x / box.y) size = {box.y * a, box.y};
    else size = {box.x, box.x / a};
  }
  pic->SetSizeDelta(size);
  Picture(pic, std::move(sprite), engine::Color::FromHex("#E4D4FF"))->raycastTarget = false;
}

}  // namespace

// An ad without images takes the non-media handler first, whatever the shape. Otherwise width over
// height decides: 600 by 500 is exactly 1.2 and counts as landscape. A zero height or an unset
// handler falls back to displayHandler.
ImmersiveDisplayHandler* ImmersiveAdView::CurrentDisplayHandler() {
  if (!useExtraFormats) return &displayHandler;
  if (ad_ && ad_->GetImageTextures().empty() && nonMediaHandler) return nonMediaHandler.get();
  const Vec2 s = node().Size();
  if (s.y > 0 && s.x / s.y >= 1.2f && landscapeHandler) return landscapeHandler.get();
  if (s.y > 0 && s.x / s.y < 1.2f && portraitHandler) return portraitHandler.get();
  return &displayHandler;
}

void ImmersiveAdView::RequestAd() {
  OmbrelSDK::BannerNativeNetwork* net = OmbrelSDK::FindBannerNativeNetwork(network.Get());
  // Raised before the network is checked, so listeners hear of a request even when nothing can
  // load; requests_ counts only those passed to a network.
  onAdRequest.Raise();
  if (!net) {
    OmbrelSDK::OB_Utils::Log(fmt::format("Immersive ad {}: no banner-and-native network; nothing loaded", placementTag),
                             OmbrelSDK::LogType::Warning);
    return;
  }
  ++requests_;
  // The answer may come after this view is destroyed, so each handler tests the Ref first.
  engine::Ref<ImmersiveAdView> self(this);
  OmbrelSDK::NativeAdHandlers h;
  h.loaded = [self](std::shared_ptr<OmbrelSDK::NativeAd> ad) {
    if (self) self->OnLoaded(std::move(ad));
  };
  h.failed = [self](const std::string& error) {
    if (self) self->onAdFailed.Raise(error);
  };
  h.clicked = [self] {
    if (self) self->onAdClicked.Raise();
  };
  net->LoadNative(adUnitId, std::move(h));
}

void ImmersiveAdView::OnLoaded(std::shared_ptr<OmbrelSDK::NativeAd> ad) {
  // Must run before ad_ is replaced, since the listener is removed from the ad it was added to.
  StopListening();
  ad_ = std::move(ad);
  engine::Ref<ImmersiveAdView> self(this);
  paidListener_ = ad_->OnPaidEvent.Add([self](const OmbrelSDK::AdValue& v) {
    if (self) self->onAdPaid.Raise(v);
  });
  // Drawn before the event, so listeners to onAdLoaded find the new card in place.
  Draw();
  onAdLoaded.Raise(ad_);
}

void ImmersiveAdView::StopListening() {
  if (ad_ && paidListener_) ad_->OnPaidEvent.Remove(paidListener_);
  // Zero means no listener, which makes a second call harmless.
  paidListener_ = 0;
}

void ImmersiveAdView::OnDestroy() { StopListening(); }

void ImmersiveAdView::Show(bool show) {
  // Remembered even with no card yet, because Draw applies it to the card it builds.
  shown_ = show;
  if (card_) card_->SetActive(shown_ && ad_);
}

void ImmersiveAdView::LateUpdate() {
  // A stretched slot (a grid cell) learns its size after it was built.
  if (ad_ && node().Size() != drawnSize_) Draw();
}

void ImmersiveAdView::Draw() {
  using namespace CoreUI::kit;
  if (card_) {
    // Deferred: this may run inside the frame's update passes.
    card_->SetActive(false);
    // The old card can remain a child until the deferred destroy, so it gives up its name to keep
    // lookups by kCardName on the new one.
    card_->SetName("immersiveCardOld");
    node().world().Destroy(card_.Get());
  }
  card_.Reset();
  if (!ad_) return;
  const Vec2 size = node().Size();
  // LateUpdate compares against this; without it the card would be rebuilt every frame.
  drawnSize_ = size;
  const CardGeometry g = CardFor(size);
  const ImmersiveDisplayHandler* handler = CurrentDisplayHandler();

  Node* card = node().AddChild(kCardName);
  card->StretchToParent();
  card_ = card;
  engine::Image* panel = AddImage(card, "UI/panel_lilac.png", true);
  panel->pixelsPerUnitMultiplier = g.cornerScale;
  engine::Ref<ImmersiveAdView> self(this);
  card->AddComponent<engine::Button>()->AddListener([self] {
    if (self) self->onBlockerClicked.Raise();
  });

  const auto images = ad_->GetImageTextures();
  // Only the first image is used, and the handler's dummy stands in when there is none.
  engine::SpritePtr image = images.empty() ? nullptr : images.front();
  if (!image && handler) image = handler->dummyImage;
  Node* media = Place(card, "adMedia", g.media);
  // Cover may make the picture larger than the box, and this mask cuts off the excess.
  media->AddComponent<engine::RectMask>();
  Picture(media, nullptr, kBlush);
  Cover(media, image, g.media.size);
  // Each redraw makes new nodes, so the assets are registered with the ad again every time.
  ad_->RegisterImageGameObjects({media});

  Node* icon = Place(card, "adIcon", g.icon);
  engine::SpritePtr iconSprite = ad_->GetIconTexture();
  if (!iconSprite && handler) iconSprite = handler->dummyIcon;
  Picture(icon, iconSprite, kBlush)->preserveAspect = true;
  ad_->RegisterIconImageGameObject(icon);

  const std::string headlineText = ad_->GetHeadlineText().empty() ? kFallbackLabel : ad_->GetHeadlineText();
  engine::Text* headline = AddLabel(card, "adHeadline", headlineText, g.headlineFont, g.headline.size, g.headline.pos);
  headline->wrap = true;
  headline->bestFit = true;
  headline->minFontSize = 12;
  headline->alignment = g.shape == CardGeometry::Shape::Cell ? engine::TextAlign::Center : engine::TextAlign::Left;
  headline->node().SetActive(g.headline.shown);
  headline->raycastTarget = true;
  ad_->RegisterHeadlineTextGameObject(&headline->node());

  Node* tag = Place(card, "adTag", g.tag);
  engine::Image* pill = AddImage(tag, "UI/panel.png");
  // A tag 40 high gives 64 / 18, about 3.6; the floor of 4 limits the result to 16 for very low
  // tags.
  pill->pixelsPerUnitMultiplier = 64.0f / std::max(4.0f, g.tag.size.y * 0.45f);
  engine::Text* tagText = AddLabel(tag, "label", "Sponsored", g.tagFont, g.tag.size, {0, 0}, false);
  tagText->color = kRose;
  tagText->bestFit = true;
  tagText->minFontSize = 10;

  Node* choices = Place(card, "adChoices", g.adChoices);
  engine::SpritePtr choicesSprite = ad_->GetAdChoicesLogoTexture();
  if (!choicesSprite && handler) choicesSprite = handler->dummyAdChoices;
  Picture(choices, choicesSprite, kRose.WithAlpha(0.6f))->preserveAspect = true;

  engine::Button* cta = AddButton(card, "adCtaBtn", "UI/button_primary.png", g.cta.size, g.cta.pos);
  // A button 65 high gets 2, and one of 130 or more stays at 1. The inner floor prevents division
  // by zero.
  cta->node().GetComponent<engine::Image>()->pixelsPerUnitMultiplier = std::max(1.0f, 130.0f / std::max(1.0f, g.cta.size.y));
  const std::string ctaText = ad_->GetCallToActionText().empty() ? kFallbackLabel : ad_->GetCallToActionText();
  engine::Text* ctaLabel = AddLabel(&cta->node(), "label", ctaText, g.ctaFont, g.cta.size * 0.86f, {0, g.cta.size.y * 0.04f});
  ctaLabel->color = engine::Color::White();
  ctaLabel->bestFit = true;
  ctaLabel->minFontSize = 10;
  ad_->RegisterCallToActionGameObject(&cta->node());

  // A card rebuilt while the view is hidden stays hidden.
  card->SetActive(shown_);
}

}  // namespace NativeAds
