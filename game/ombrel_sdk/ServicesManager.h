#pragma once
// The service layer's start-up and its analytics gate. When its node first becomes active it
// loads the defaults list, waits for the network, starts the services (releasing the events
// queued so far, in order), fetches and activates the remote configuration, writes the fetched
// values into the preference store where OB_Data reads them, and hands the item catalog and
// the background configuration to their owners. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Coroutine.h"
#include "game/ombrel_sdk/OB_Event.h"
#include "game/ombrel_sdk/OB_RemoteConfig.h"
#include "game/ombrel_sdk/OB_Singleton.h"
#include "sdk/providers/AnalyticsSink.h"
#include "sdk/providers/RemoteConfig.h"

namespace OmbrelSDK {

class ServicesManager : public OB_Singleton<ServicesManager> {
 public:
  static constexpr const char* kName = "ServicesManager";
  ServicesManager() { RegisterSelf(this); }
  ~ServicesManager() override;

  // ---- set before the node is activated ----
  // Where the remote document comes from (--remote-config, else the embedded server file).
  std::string remoteSource;
  // The provider's cache file; empty keeps fetched values in memory only.
  std::string cachePath;
  // The defaults list; when unset, the one OB_Data was given is used.
  std::optional<OB_RemoteConfig> _remoteConfigData;
  HttpOptions http;
  // The desktop's stand-in for the service application's dependency check: "Available" goes
  // on; anything else is logged and leaves the services off for the run.
  std::function<std::string()> checkDependencies;
  // Where the remote item catalog and background configuration go; empty: the item catalog
  // (CategoryController::Init) and the coordinator (BackgroundRemoteConfigHandle).
  std::function<void(const std::string&)> onDataItem;
  std::function<void(const std::string&)> onBgRemoteConfig;
  // On the virtual clock frames outrun a transfer; with this set a frame waits for a fetch in
  // flight (at most its own time limit), so scripted runs see the same order as real ones.
  bool settleFetches = false;

  // ---- state ----
  static bool IsReady;
  static OB_Event<bool> OnRemoteConfigFetched;
  static OB_Event<> onServicesInitSuccess;
  // The application handle: on a desktop, whether the services started.
  bool app = false;

  const RemoteConfigData* GetRemoteConfigData(const std::string& key) const;
  // An analytics event: sent when ready, else queued in order (with its parameters).
  void LogEvent(const std::string& log, const nlohmann::json& params = nlohmann::json::object());
  // An attribution event; queued with the analytics ones before readiness so the order holds.
  void LogAttribution(const std::string& name, const nlohmann::json& params = nlohmann::json::object());
  void FetchRemoteData() { FetchDataAsync(); }
  // The advertising start-up once consent is settled (ad formats by remote flags).
  void InitAds();
  void LoadRemoteConfigData() {}

  size_t PendingEvents() const { return pending_.size(); }
  RemoteConfig* Provider() const { return remote_.get(); }
  // Session timers sent so far (labels), for checks.
  const std::vector<std::string>& SessionEventsSent() const { return sessionSent_; }

  // The coordinator's first loading has ended and its loading screen is hidden (true without one).
  static bool FirstLoadingOver();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Task StartUp();
  engine::Task SessionTimer(float minutes, std::string label);
  engine::Task CheckAdsRemoteConfig();
  engine::Task AfterFirstLoading(bool needMediation, std::function<void()> act);
  void InitServices();
  void FetchDataAsync();
  void GetRemoteConfig();
  void ApplyActivated();
  void Send(Channel channel, const std::string& name, const nlohmann::json& params);

  struct Pending {
    Channel channel;
    std::string name;
    nlohmann::json params;
  };
  std::vector<Pending> pending_;
  std::unique_ptr<RemoteConfig> remote_;
  std::vector<std::string> sessionSent_;
  int fetchesInFlight_ = 0;
};

}  // namespace OmbrelSDK
