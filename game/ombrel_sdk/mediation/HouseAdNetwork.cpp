/*
 * Simulates an ad network in the game itself, with a timer queue as the source of its delayed
 * work. Load records a unit in units_ and queues FinishLoad, which marks the unit loaded or
 * reports a failure; ShowFullScreen then uses that ad up, while banner and medium-rectangle units
 * get a view through UpdateView. Update advances now_ and runs the due timers, so the queued
 * answers reach a listener on a later pass than the request. Unit entries can be erased in
 * between, so delayed code keeps ids, copies and weak pointers, not references to a Unit.
 */
#include "game/ombrel_sdk/mediation/HouseAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/ui/ads/HouseAdViews.h"
#include "game/ui/kit/UiKit.h"

namespace OmbrelSDK {

bool ParseAdFill(const std::string& text, AdFill* out) {
  static const std::map<std::string, AdFill> kModes{
      {"fill", AdFill::Fill}, {"nofill", AdFill::NoFill}, {"fail", AdFill::Fail}, {"off", AdFill::Off}};
  auto it = kModes.find(text);
  if (it == kModes.end()) return false;
  *out = it->second;
  return true;
}

const char* ToString(AdFill mode) {
  switch (mode) {
    case AdFill::Fill: return "fill";
    case AdFill::NoFill: return "nofill";
    case AdFill::Fail: return "fail";
    case AdFill::Off: return "off";
  }
  return "?";
}

// The label is copied into AdInfo::format and from there into the revenue reports, so changing a
// string here changes the reported data.
const char* FormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::Banner: return "BANNER";
    case AdFormat::Mrec: return "MREC";
    case AdFormat::AppOpen: return "Open Ads";
  }
  return "?";
}

// Dollars for one impression, not for a thousand: at 0.0005 each, 1000 banner impressions add up
// to 0.5.
double HouseAdNetwork::RevenueOf(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return 0.0125;
    case AdFormat::Rewarded: return 0.02;
    case AdFormat::Banner: return 0.0005;
    case AdFormat::Mrec: return 0.002;
    case AdFormat::AppOpen: return 0.008;
  }
  return 0;
}

// The due time is absolute: with now_ at 10 and a delay of 0.5, the timer is due at 10.5. A delay
// of 0 still waits for an Update pass, which is how callbacks stay out of the call that caused
// them.
void HouseAdNetwork::After(float seconds, std::function<void()> fn) { timers_.push_back({now_ + seconds, std::move(fn)}); }

void HouseAdNetwork::Initialize(std::function<void()> ready) {
  After(0, [this, ready = std::move(ready)] {
    // Set before `ready` runs, so code inside it already sees Initialized() as true.
    initialized_ = true;
    if (ready) ready();
  });
}

AdInfo HouseAdNetwork::InfoFor(const std::string& unit, const Unit& u, const std::string& placement) const {
  AdInfo info;
  info.adUnitId = unit;
  info.format = FormatLabel(u.format);
  info.placement = placement;
  info.revenue = RevenueOf(u.format);
  return info;
}

void HouseAdNetwork::Load(AdFormat format, const std::string& unit, std::weak_ptr<AdListener> listener) {
  Unit& u = units_[unit];
  u.format = format;
  // An empty or expired listener leaves the registered one in place, so a caller can ask for a
  // reload without having the listener at hand.
  if (!listener.expired()) u.listener = std::move(listener);
  // A unit holds at most one ad, and a request made while one is loading or waiting to be shown
  // does nothing.
  if (u.loading || u.loaded) return;
  u.loading = true;
  // The id is captured, not `u`, because DestroyView may erase the entry before the timer runs.
  After(loadSeconds, [this, unit] { FinishLoad(unit); });
}

void HouseAdNetwork::FinishLoad(const std::string& unit) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  Unit& u = it->second;
  u.loading = false;
  auto l = u.listener.lock();
  // `mode` is read when the load ends, so a change made during the wait decides the result of
  // loads already under way.
  if (mode == AdFill::Fill) {
    u.loaded = true;
    if (l && l->loaded) l->loaded(InfoFor(unit, u));
    // Passes the id so that the unit is looked up again: the `loaded` callback above may have
    // erased it.
    UpdateView(unit);
    return;
  }
  // Fail and Off share the network error code and differ only in the message.
  const int code = mode == AdFill::NoFill ? kNoFillCode : kNetworkErrorCode;
  const std::string message = mode == AdFill::NoFill ? "No fill" : mode == AdFill::Off ? "Ads are off" : "Network error";
  if (l && l->loadFailed) l->loadFailed(code, message);
}

bool HouseAdNetwork::IsReady(const std::string& unit) const {
  auto it = units_.find(unit);
  return it != units_.end() && it->second.loaded;
}

void HouseAdNetwork::ShowFullScreen(const std::string& unit, const std::string& placement) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  Unit& u = it->second;
  const AdInfo info = InfoFor(unit, u, placement);
  std::weak_ptr<AdListener> weak = u.listener;
  // A refused show leaves `loaded` as it was, so an ad blocked by another one on screen can still
  // be shown later.
  if (!u.loaded || overlay_ || !overlayParent) {
    After(0, [weak, info] {
      if (auto l = weak.lock(); l && l->displayFailed) l->displayFailed(info);
    });
    return;
  }
  // The ad is used up here, so the unit needs another Load before it can be shown again.
  u.loaded = false;
  const float reward = u.format == AdFormat::Rewarded ? rewardSeconds : 0.0f;
  auto* overlay = NewOverlay(reward);
  overlay_ = overlay;
  engine::log::Info("house ad: {} {} shown", info.format, unit);
  overlay->onClose = [this, weak, info] {
    // Cleared before `hidden` is called, so a listener that shows another ad from there is not
    // refused because of this one.
    overlay_.Reset();
    engine::log::Info("house ad: {} {} closed", info.format, info.adUnitId);
    if (auto l = weak.lock(); l && l->hidden) l->hidden(info);
  };
  overlay->onReward = [weak, info] {
    if (auto l = weak.lock(); l && l->rewardReceived) l->rewardReceived(info);
  };
  overlay->onClick = [weak, info] {
    if (auto l = weak.lock(); l && l->clicked) l->clicked(info);
  };
  After(0, [weak, info] {
    auto l = weak.lock();
    if (l && l->displayed) l->displayed(info);
    if (l && l->revenuePaid) l->revenuePaid(info);
  });
}

HouseAds::HouseAdOverlay* HouseAdNetwork::NewOverlay(float rewardSeconds) {
  // A closed overlay stays until the next one replaces it. It is renamed before it is destroyed,
  // so a search by name does not find it in place of the new one.
  if (last_) {
    last_->node().SetName("HouseAdOverlay (closed)");
    world().Destroy(&last_->node());
  }
  // nextCard_ also serves the banner views, so a banner built before the next full-screen ad takes
  // the card requested below.
  auto* overlay = HouseAds::HouseAdOverlay::Build(overlayParent.Get(), HouseAds::CardAt(nextCard_++), rewardSeconds);
  last_ = overlay;
  // The next card's picture is asked for now: on the real clock it decodes on a worker, so the
  // next ad shown has it rather than a hole for its first frames.
  CoreUI::kit::Picture(world(), HouseAds::CardAt(nextCard_).wide);
  return overlay;
}

void HouseAdNetwork::Start() {
  if (!overlayParent || last_) return;
  NewOverlay(0)->node().SetActive(false);
}

void HouseAdNetwork::SetViewShown(const std::string& unit, bool shown) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  // The wish is kept even when nothing is loaded yet; FinishLoad calls UpdateView, which then acts
  // on it.
  it->second.shown = shown;
  UpdateView(unit);
}

bool HouseAdNetwork::ViewShown(const std::string& unit) const {
  auto it = units_.find(unit);
  return it != units_.end() && it->second.view && it->second.view->node().activeSelf();
}

void HouseAdNetwork::DestroyView(const std::string& unit) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  if (it->second.view) world().Destroy(&it->second.view->node());
  // Erasing the entry also drops its listener, its loaded ad and the wish to be shown. A load
  // timer still queued finds no unit and returns.
  units_.erase(it);
}

void HouseAdNetwork::KeepFullScreenOnTop() {
  if (overlay_) overlay_->node().SetAsLastSibling();
}

void HouseAdNetwork::UpdateView(const std::string& unit) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  Unit& u = it->second;
  if (u.format != AdFormat::Banner && u.format != AdFormat::Mrec) return;
  if (!u.loaded || !overlayParent) return;
  if (!u.view) {
    // No view is built before it is wanted, because building one also queues the paid impression.
    if (!u.shown) return;
    const bool mrec = u.format == AdFormat::Mrec;
    u.view = HouseAds::HouseBannerView::Build(overlayParent.Get(), mrec ? "HouseMrec" : "HouseBanner",
                                              HouseAds::CardAt(nextCard_++), mrec);
    const AdInfo info = InfoFor(unit, u);
    std::weak_ptr<AdListener> weak = u.listener;
    u.view->onClick = [weak, info] {
      if (auto l = weak.lock(); l && l->clicked) l->clicked(info);
    };
    // Each view shown is one paid impression.
    After(0, [weak, info] {
      auto l = weak.lock();
      if (l && l->displayed) l->displayed(info);
      if (l && l->revenuePaid) l->revenuePaid(info);
    });
  }
  // Hiding only deactivates the view. Show, hide and show again therefore reuses one view and
  // reports one banner impression of 0.0005, not two.
  u.view->node().SetActive(u.shown);
  KeepFullScreenOnTop();
}

void HouseAdNetwork::Update() {
  // Unscaled time keeps loads and callbacks going while the game's time scale is 0.
  now_ += world().time.unscaledDeltaTime;
  // Timers may add timers; run the due ones of this frame only.
  std::vector<Timer> due;
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->due <= now_) {
      // Due timers leave timers_ before any of them runs, since a callback that calls After would
      // otherwise invalidate the iterator. They run in the order they were added, not by due time.
      due.push_back(std::move(*it));
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& t : due) {
    // Caught for each timer, so one failing callback does not keep the others of this pass from
    // running.
    try {
      t.fn();
    } catch (const std::exception& e) {
      engine::log::Warn("house ad network: a callback failed: {}", e.what());
    }
  }
}

}  // namespace OmbrelSDK
