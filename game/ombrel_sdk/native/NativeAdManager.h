#pragma once
// Native ads the game lays out itself: slots of the banner-and-native network's native ads,
// loaded ahead for the indexes the screens share and on first request for a view of its own.
// A slot keeps its ad until it is reloaded; a failed load retries after 2, 4, 6 ... seconds of
// game time, forever.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "game/ombrel_sdk/OB_Singleton.h"
#include "game/ombrel_sdk/banner_native/BannerNativeNetwork.h"

namespace OmbrelSDK {

class NativeAdManager;

// One native ad slot.
class NativeBuilder : public std::enable_shared_from_this<NativeBuilder> {
 public:
  using Schedule = std::function<void(std::function<void()> action, float seconds)>;
  using NetworkLookup = std::function<BannerNativeNetwork*()>;

  NativeBuilder(std::string id, NetworkLookup network, Schedule schedule)
      : ID(std::move(id)), network_(std::move(network)), schedule_(std::move(schedule)) {}

  std::string ID;
  std::shared_ptr<NativeAd> Native;
  bool NativeLoading = false;
  int retry = 0;

  // Asks the network for one ad unless a load is under way (a failed load counts as under way
  // until its retry starts).
  void LoadAd();
  // Drops the current ad and loads a new one.
  void ReLoad();
  // Loads started by this slot (checks and logs).
  int LoadsStarted() const { return loads_; }

 private:
  void OnLoaded(std::shared_ptr<NativeAd> ad);
  void OnFailed(const std::string& error);
  void OnClicked();
  NetworkLookup network_;
  Schedule schedule_;
  int loads_ = 0;
};

class NativeAdManager : public OB_Singleton<NativeAdManager> {
 public:
  static constexpr const char* kName = "NativeAdManager";
  NativeAdManager() { RegisterSelf(this); }

  // ---- set before Init ----
  std::string _testUnitId = BannerNativeNetwork::kTestNativeUnit;
  std::string AndroidUnitID = "house_native";
  std::string IOSUnitID = "house_native_ios";
  bool isTestAdsUnit = false;
  // The native indexes loaded ahead at Init; every view naming one shares its ad.
  std::vector<int> lstIndex;
  // Unset: the network on the MediationManager's node, else the first one in the scene.
  engine::Ref<BannerNativeNetwork> network;

  bool _isAndroid = true;
  std::map<int, std::shared_ptr<NativeBuilder>> dicIntBuilder;
  // Views without an advance slot, by their object; the Ref tells a live owner from a dead one
  // whose address was reused.
  struct ObjSlot {
    engine::Ref<engine::Node> obj;
    std::shared_ptr<NativeBuilder> builder;
  };
  std::map<const engine::Node*, ObjSlot> dicObjBuilder;
  std::vector<engine::Ref<engine::Node>> lstObjDisAble;

  std::string IDNative() const;
  void Init();
  void LoadAd();
  // The ad of advance slot `index` when there is one (possibly none yet); otherwise the ad of
  // `obj`'s own slot, made and started on its first request.
  std::shared_ptr<NativeAd> GetNativeAd(engine::Node* obj, int index = -1);
  // The slot a view would use (null when `obj` has none yet and no advance slot matches).
  std::shared_ptr<NativeBuilder> SlotOf(const engine::Node* obj, int index = -1) const;

  // Objects that block native ads for callers that ask.
  void AddDisable(engine::Node* obj);
  void Remove(engine::Node* obj);
  // True when any listed object is active in the scene.
  bool HasDisable() const;
  const std::vector<engine::Ref<engine::Node>>& LstObjDisAble() const { return lstObjDisAble; }

  // Runs `action` after `timeDelay` seconds of game time (at once when 0 or less).
  void ReloadAd(std::function<void()> action, float timeDelay = 0);

  BannerNativeNetwork* Network() const;

 private:
  std::shared_ptr<NativeBuilder> MakeBuilder();
};

}  // namespace OmbrelSDK
