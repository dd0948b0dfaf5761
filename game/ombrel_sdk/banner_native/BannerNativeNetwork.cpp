/*
 * Serves house promotions as bottom banners and native ads, with the HouseAdNetwork on the same
 * node supplying fill mode, load time and timers. A load waits on a timer, then reads the fill
 * mode and either raises a failure or takes the next card. Banners and natives draw from one card
 * counter, so a load of one kind moves the other on. Banner views go from LoadAd to Finish, which
 * presents, announces, perhaps expands and then reports payment, while natives wait in a watch
 * list until Update sees a registered view on screen.
 */
#include "game/ombrel_sdk/banner_native/BannerNativeNetwork.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/extensions/BSingleton.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/ui/ads/HouseCollapsibleBanner.h"
#include "game/ui/kit/UiKit.h"

namespace OmbrelSDK {

namespace {

// Covers the modes that are not Fill. Off shares the no-fill code and differs only in its message,
// so a listener that looks at the code alone sees both as no fill.
std::string FailureText(AdFill mode) {
  if (mode == AdFill::NoFill) return fmt::format("Code: {}, Message: No fill.", HouseAdNetwork::kNoFillCode);
  if (mode == AdFill::Off) return fmt::format("Code: {}, Message: Ads are off.", HouseAdNetwork::kNoFillCode);
  return fmt::format("Code: {}, Message: Network error.", HouseAdNetwork::kNetworkErrorCode);
}
}  // namespace

std::string ResponseInfo::ToString() const {
  return fmt::format("{{ \"ResponseId\": \"{}\", \"AdSourceName\": \"{}\", \"AdSourceId\": \"{}\" }}", ResponseId,
                     LoadedAdapterResponseInfo.AdSourceName, LoadedAdapterResponseInfo.AdSourceId);
}

// ---- the network --------------------------------------------------------------------------

BannerNativeNetwork* FindBannerNativeNetwork(BannerNativeNetwork* preferred) {
  if (preferred) return preferred;
  if (MediationManager::Exists())
    if (MediationManager* m = MediationManager::Instance())
      if (auto* n = m->node().GetComponent<BannerNativeNetwork>()) return n;
  try {
    return dynamic_cast<BannerNativeNetwork*>(game::SearchScene(typeid(BannerNativeNetwork)));
  } catch (...) {
    return nullptr;
  }
}


void BannerNativeNetwork::Awake() {
  if (!house) house = node().GetComponent<HouseAdNetwork>();
  if (!picture) {
    engine::World* w = &world();
    picture = [w](const std::string& relPath) { return CoreUI::kit::Picture(*w, relPath); };
  }
}

void BannerNativeNetwork::PrepareTextsLater(engine::Ref<engine::Node> view) {
  // The lambda captures nothing and takes the node as a parameter, because parameters live in the
  // coroutine's frame while captures would die with this local lambda at the first suspension.
  auto prepare = [](engine::Ref<engine::Node> v) -> engine::Task {
    while (v && !engine::PrepareTexts(*v, kPrepareBudgetMs)) co_await engine::NextFrame();
  };
  StartCoroutine(prepare(std::move(view)));
}

void BannerNativeNetwork::After(float seconds, std::function<void()> fn) {
  if (house) {
    house->After(seconds, std::move(fn));
    return;
  }
  engine::log::Warn("banner and native network: no house network to time its work; dropped");
}

engine::Node* BannerNativeNetwork::BannerParent() const {
  if (bannerParent) return bannerParent.Get();
  return house ? house->overlayParent.Get() : nullptr;
}

void BannerNativeNetwork::Initialize(std::function<void()> ready) {
  After(0, [this, ready = std::move(ready)] {
    // Set before the callback, so `ready` already sees Initialized() as true.
    initialized_ = true;
    if (ready) ready();
  });
}

ResponseInfo BannerNativeNetwork::NewResponse(const std::string& unit) {
  ResponseInfo r;
  // The counter is shared by banners and natives. If the first response is for unit
  // "house-test/native", its id is "house-house-test/native-1".
  r.ResponseId = fmt::format("house-{}-{}", unit, ++nextResponse_);
  r.LoadedAdapterResponseInfo = {kAdSourceId, kAdSourceName, "House promotions"};
  return r;
}

std::shared_ptr<NetworkBannerView> BannerNativeNetwork::CreateBannerView(const std::string& unit) {
  auto view = std::make_shared<NetworkBannerView>();
  view->network_ = this;
  // The view keeps only a weak handle to itself, for timers and callbacks; a strong one would stop
  // the caller's last release from ever destroying it.
  view->self_ = view;
  view->unit_ = unit;
  return view;
}

// Runs only for a filled load, so a failed one uses up neither a card nor a serial.
std::shared_ptr<NativeAd> BannerNativeNetwork::MakeNative(const std::string& unit) {
  const int card = nextCard_++;
  const HouseAds::HouseCard& c = HouseAds::CardAt(card);
  auto ad = std::make_shared<NativeAd>();
  ad->serial_ = ++nativeLoads_;
  ad->headline_ = c.headline;
  ad->callToAction_ = c.cta;
  ad->advertiser_ = "Pastelia";
  ad->body_ = c.body;
  if (picture) {
    ad->icon_ = picture(c.picture);
    ad->images_.push_back(picture(c.wide));
    ad->adChoices_ = picture("UI/badge_ad.png");
  }
  ad->response_ = NewResponse(unit);
  return ad;
}

void BannerNativeNetwork::LoadNative(const std::string& unit, NativeAdHandlers handlers) {
  After(LoadSeconds(), [this, unit, handlers = std::move(handlers)] {
    // Read when the timer fires, so a mode changed during the wait decides this load.
    const AdFill mode = Mode();
    if (mode != AdFill::Fill) {
      if (handlers.failed) handlers.failed(FailureText(mode));
      return;
    }
    auto ad = MakeNative(unit);
    ad->onClicked_ = handlers.clicked;
    watched_.push_back(ad);
    if (handlers.loaded) handlers.loaded(ad);
  });
}

void BannerNativeNetwork::Update() {
  // A native ad's impression counts the first frame one of its registered views is on screen.
  std::vector<std::shared_ptr<NativeAd>> seen;
  // Ads are taken off the list before any event is raised, which keeps the impression to once per
  // ad and keeps handlers from running while the list is being edited. An ad with no active view
  // stays watched, and one its owner has dropped is forgotten.
  std::erase_if(watched_, [&](const std::weak_ptr<NativeAd>& w) {
    auto ad = w.lock();
    if (!ad) return true;
    for (const auto& v : ad->views_) {
      if (v && v->activeInHierarchy()) {
        seen.push_back(ad);
        return true;
      }
    }
    return false;
  });
  for (auto& ad : seen) {
    ad->impressed_ = true;
    AdValue value;
    // 1200 micro-units are 0.0012 of the currency.
    value.Value = kNativeMicros;
    ad->OnPaidEvent.Raise(value);
  }
}

// ---- native ads ---------------------------------------------------------------------------

bool NativeAd::RegisterView(engine::Node* node) {
  if (!node) return false;
  // Registering a node twice succeeds without adding a second listener, so one tap still counts as
  // one click.
  for (const auto& v : views_)
    if (v.Get() == node) return true;
  views_.emplace_back(node);
  if (auto* g = node->GetComponent<engine::Graphic>()) g->raycastTarget = true;
  auto* b = node->GetComponent<engine::Button>();
  if (!b) b = node->AddComponent<engine::Button>();
  // The ad may be gone before its views: the listener holds it weakly.
  b->AddListener([weak = weak_from_this()] {
    if (auto ad = weak.lock()) ad->Click();
  });
  return true;
}

int NativeAd::RegisterImageGameObjects(const std::vector<engine::Node*>& nodes) {
  int n = 0;
  // Nulls are not counted but repeats are: {a, a, null} gives 2.
  for (engine::Node* node : nodes) n += RegisterView(node) ? 1 : 0;
  return n;
}

void NativeAd::Click() {
  ++clicks_;
  engine::log::Info("house native ad {} clicked", serial_);
  if (onClicked_) onClicked_();
}

// ---- banner views -------------------------------------------------------------------------

NetworkBannerView::~NetworkBannerView() {
  if (view_) view_->node().world().Destroy(&view_->node());
  if (next_) next_->node().world().Destroy(&next_->node());
}

bool NetworkBannerView::Visible() const { return view_ && view_->node().activeInHierarchy(); }
bool NetworkBannerView::Expanded() const { return view_ && view_->Expanded(); }
engine::Node* NetworkBannerView::ViewNode() const { return view_ ? &view_->node() : nullptr; }

void NetworkBannerView::LoadAd(const AdRequest& request) {
  if (destroyed_ || !network_) return;
  const bool collapsible = request.Extras.count("collapsible") > 0;
  // Numbers the request so that Finish can drop stale ones: after two quick loads the count is 2,
  // and the timer carrying 1 returns without raising an event.
  const int number = ++loadsStarted_;
  if (network_->prebuildBanners && !next_)
    if (engine::Node* parent = network_->BannerParent()) {
      // Only a guess at the card, since the counter is not advanced here. If this is built for
      // card 4 and a native load takes 4 first, the banner gets 5 and Present discards this view.
      nextCard_ = network_->nextCard_;
      next_ = HouseAds::HouseCollapsibleBanner::Build(parent, HouseAds::CardAt(nextCard_));
      next_->node().SetActive(false);
      network_->PrepareTextsLater(engine::Ref<engine::Node>(&next_->node()));
    }
  std::weak_ptr<NetworkBannerView> weak = self_;
  network_->After(network_->LoadSeconds(), [weak, number, collapsible] {
    if (auto v = weak.lock()) v->Finish(number, collapsible);
  });
}

void NetworkBannerView::Finish(int requestNumber, bool collapsible) {
  // A newer request replaced this one.
  if (destroyed_ || requestNumber != loadsStarted_ || !network_) return;
  const AdFill mode = network_->Mode();
  // A failed load leaves the banner already showing, and any prebuilt view, in place for the next
  // request.
  if (mode != AdFill::Fill) {
    OnBannerAdLoadFailed.Raise(FailureText(mode));
    return;
  }
  loaded_ = true;
  collapsible_ = collapsible;
  card_ = network_->nextCard_++;
  response_ = network_->NewResponse(unit_);
  // Comes before the loaded event so that its handlers find the new view in ViewNode().
  Present();
  OnBannerAdLoaded.Raise();
  MaybeExpand();
  if (!hidden_) {
    OnAdImpressionRecorded.Raise();
    AdValue value;
    value.Value = BannerNativeNetwork::kBannerMicros;
    OnAdPaid.Raise(value);
  }
}

void NetworkBannerView::Present() {
  engine::Node* parent = network_ ? network_->BannerParent() : nullptr;
  if (!parent) return;
  if (view_) view_->node().world().Destroy(&view_->node());
  if (next_ && nextCard_ == card_) {
    view_ = next_;
    // Nodes may have joined the parent since this view was prebuilt, so it is moved to the end,
    // where a new one would be.
    view_->node().SetAsLastSibling();
  } else {
    if (next_) next_->node().world().Destroy(&next_->node());
    view_ = HouseAds::HouseCollapsibleBanner::Build(parent, HouseAds::CardAt(card_));
  }
  // Only lets go of the reference; the node now belongs to `view_` or has been destroyed.
  next_.Reset();
  std::weak_ptr<NetworkBannerView> weak = self_;
  // A weak capture, because the scene node holds this callback and the banner view's destructor is
  // what removes that node.
  view_->onClick = [weak] {
    if (auto v = weak.lock()) v->OnAdClicked.Raise();
  };
  view_->onCollapse = [weak] {
    if (auto v = weak.lock()) v->OnAdFullScreenContentClosed.Raise();
  };
  // Honours a Hide() made before or during the load.
  view_->node().SetActive(!hidden_);
  if (network_->house) network_->house->KeepFullScreenOnTop();
}

void NetworkBannerView::MaybeExpand() {
  if (!view_ || !network_) return;
  const double now = network_->house ? network_->house->Now() : 0;
  // The cap is shared by all views of the network. With 90 seconds and an expansion at 100, a load
  // ending at 150 stays folded and one at 190 expands. The last time starts at 0, so nothing
  // expands before the clock reads 90.
  if (collapsible_ && !hidden_ && now - network_->lastExpandAt_ >= network_->expandCapSeconds) {
    network_->lastExpandAt_ = now;
    view_->Expand();
    OnAdFullScreenContentOpened.Raise();
    if (network_->expandedSeconds > 0) {
      // Holds this particular banner instead of reading `view_` later, so the timer cannot fold a
      // newer one that has replaced it.
      engine::Ref<HouseAds::HouseCollapsibleBanner> shown = view_;
      network_->After(network_->expandedSeconds, [shown] {
        if (shown) shown->Collapse();
      });
    }
  }
}

void NetworkBannerView::Show() {
  hidden_ = false;
  if (view_) view_->node().SetActive(true);
}

void NetworkBannerView::Hide() {
  hidden_ = true;
  if (view_) view_->node().SetActive(false);
}

void NetworkBannerView::Destroy() {
  // Final: later LoadAd calls return at once, and a load still waiting ends in Finish without an
  // event.
  destroyed_ = true;
  loaded_ = false;
  if (view_) {
    view_->node().world().Destroy(&view_->node());
    view_.Reset();
  }
  if (next_) {
    next_->node().world().Destroy(&next_->node());
    next_.Reset();
  }
}

}  // namespace OmbrelSDK
