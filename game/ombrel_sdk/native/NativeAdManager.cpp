/*
 * Loads native ads into slots and hands them to the views that draw them. A slot is found by a
 * shared index, filled at Init, or by the node that asks, filled on its first request. Each
 * NativeBuilder runs its own cycle of load, result and retry, and reaches the network and the
 * timer through two functions the manager gives it. GetNativeAd returns what the slot holds at
 * that moment, which is null until a load succeeds, so a view has to ask again.
 */
#include "game/ombrel_sdk/native/NativeAdManager.h"

#include <fmt/format.h>

#include "engine/core/Coroutine.h"
#include "game/ombrel_sdk/OB_Utils.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"

namespace OmbrelSDK {

namespace {
// Both parameters are taken by value so that the coroutine owns them after the caller has
// returned. WaitSeconds follows game time, so retries stand still while the game is paused.
engine::Task RunAfter(std::function<void()> action, float seconds) {
  auto wait = engine::WaitSeconds(seconds);
  co_await wait;
  if (action) action();
}
}  // namespace

// ---- one slot ------------------------------------------------------------------------------

void NativeBuilder::LoadAd() {
  if (NativeLoading) return;
  // Looked up for each load, so a network that appears later is found by the next request.
  BannerNativeNetwork* net = network_ ? network_() : nullptr;
  if (!net) {
    OB_Utils::Log(fmt::format("Native ads: no banner-and-native network for {}; nothing loaded", ID),
                  LogType::Warning);
    // Returns before NativeLoading is set, so a later call is free to try again; no retry is
    // queued for this case.
    return;
  }
  // Set before LoadNative, so a handler that runs inside that call can clear it without being
  // overwritten.
  NativeLoading = true;
  ++loads_;
  // The handlers do not keep the slot alive, and a late answer to a dropped slot is ignored. The
  // slot must be owned by a shared_ptr for this to work, as MakeBuilder ensures.
  std::weak_ptr<NativeBuilder> weak = weak_from_this();
  NativeAdHandlers h;
  h.loaded = [weak](std::shared_ptr<NativeAd> ad) {
    if (auto self = weak.lock()) self->OnLoaded(std::move(ad));
  };
  h.failed = [weak](const std::string& error) {
    if (auto self = weak.lock()) self->OnFailed(error);
  };
  h.clicked = [weak] {
    if (auto self = weak.lock()) self->OnClicked();
  };
  net->LoadNative(ID, std::move(h));
  OB_Utils::Log("Native ads loading");
}

void NativeBuilder::OnLoaded(std::shared_ptr<NativeAd> ad) {
  Native = std::move(ad);
  // Starts the delays over: the next failure waits 2 s again.
  retry = 0;
  NativeLoading = false;
  OB_Utils::Log("Native ads loaded");
}

void NativeBuilder::OnFailed(const std::string& error) {
  ++retry;
  // The delay grows by 2 s with each failure in a row and has no upper limit: the third one gives
  // 2 * 3 = 6 s.
  const float delay = 2.0f * static_cast<float>(retry);
  OB_Utils::Log(fmt::format("Native ads failed to load: {}; retry in {} s", error, delay));
  std::weak_ptr<NativeBuilder> weak = weak_from_this();
  auto again = [weak] {
    auto self = weak.lock();
    if (!self) return;
    // NativeLoading stays true during the wait to keep other requests out, so it must be cleared
    // here or LoadAd would return at once.
    self->NativeLoading = false;
    self->Native.reset();
    self->LoadAd();
  };
  if (schedule_) schedule_(std::move(again), delay);
  else NativeLoading = false;  // nothing to time the retry: the next request may try again
}

// A click may take the player out of the game; the flag keeps the return from being met with a
// resume ad.
void NativeBuilder::OnClicked() { MediationManager::IsSkipResumeAds = true; }

void NativeBuilder::ReLoad() {
  // Without this, LoadAd would refuse the request during a load or a retry wait.
  NativeLoading = false;
  Native.reset();
  LoadAd();
}

// ---- the manager ---------------------------------------------------------------------------

std::string NativeAdManager::IDNative() const {
  // The test unit takes priority over either platform's id.
  if (isTestAdsUnit) return _testUnitId;
  return _isAndroid ? AndroidUnitID : IOSUnitID;
}

BannerNativeNetwork* NativeAdManager::Network() const { return FindBannerNativeNetwork(network.Get()); }

void NativeAdManager::Init() {
  // The desktop counts as the editor: the Android unit.
  _isAndroid = true;
  LoadAd();
}

std::shared_ptr<NativeBuilder> NativeAdManager::MakeBuilder() {
  // Builders are shared and may outlive the manager. The Ref then makes the lookup return null
  // instead of using a dead object.
  engine::Ref<NativeAdManager> self(this);
  auto lookup = [self]() -> BannerNativeNetwork* { return self ? self->Network() : nullptr; };
  auto schedule = [self](std::function<void()> action, float seconds) {
    if (self) self->ReloadAd(std::move(action), seconds);
  };
  // The id is fixed when the slot is made, so changing the unit settings later affects new slots
  // only.
  return std::make_shared<NativeBuilder>(IDNative(), lookup, schedule);
}

void NativeAdManager::LoadAd() {
  for (int index : lstIndex) {
    if (dicIntBuilder.count(index)) continue;  // Init twice keeps the slots it made
    auto b = MakeBuilder();
    dicIntBuilder[index] = b;
    b->LoadAd();
  }
}

std::shared_ptr<NativeBuilder> NativeAdManager::SlotOf(const engine::Node* obj, int index) const {
  // An index slot wins over the node's own, in the same order as GetNativeAd, but this lookup
  // never creates a slot.
  if (auto it = dicIntBuilder.find(index); it != dicIntBuilder.end()) return it->second;
  if (auto it = dicObjBuilder.find(obj); it != dicObjBuilder.end() && it->second.obj == obj) return it->second.builder;
  return nullptr;
}

std::shared_ptr<NativeAd> NativeAdManager::GetNativeAd(engine::Node* obj, int index) {
  if (auto it = dicIntBuilder.find(index); it != dicIntBuilder.end()) return it->second->Native;
  if (!obj) return nullptr;
  auto it = dicObjBuilder.find(obj);
  // Comparing the stored Ref as well as the address keeps a new node from inheriting the slot of a
  // dead one that had the same address.
  if (it == dicObjBuilder.end() || it->second.obj != obj) {
    // Dead owners whose address a new object took are dropped with their ads.
    std::erase_if(dicObjBuilder, [](const auto& e) { return !e.second.obj; });
    auto b = MakeBuilder();
    it = dicObjBuilder.insert_or_assign(obj, ObjSlot{engine::Ref<engine::Node>(obj), b}).first;
    b->LoadAd();
  }
  return it->second.builder->Native;
}

void NativeAdManager::AddDisable(engine::Node* obj) {
  if (!obj) return;
  // A node is listed once at most, however often it is added, so there is no count to balance with
  // Remove.
  for (const auto& r : lstObjDisAble)
    if (r == obj) return;
  lstObjDisAble.emplace_back(obj);
}

void NativeAdManager::Remove(engine::Node* obj) {
  // Entries whose node has died are cleared out along the way.
  std::erase_if(lstObjDisAble, [obj](const engine::Ref<engine::Node>& r) { return !r || r == obj; });
}

bool NativeAdManager::HasDisable() const {
  for (const auto& r : lstObjDisAble)
    if (r && r->activeInHierarchy()) return true;
  return false;
}

void NativeAdManager::ReloadAd(std::function<void()> action, float timeDelay) {
  if (!action) return;
  // With no delay the action runs inside this call; otherwise it runs later, from a coroutine
  // started on this manager.
  if (timeDelay <= 0) {
    action();
    return;
  }
  StartCoroutine(RunAfter(std::move(action), timeDelay));
}

}  // namespace OmbrelSDK
