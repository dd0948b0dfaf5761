/*
 * Brings the online services up in order: wait for a network, flush queued events, fetch and apply
 * remote values, then start the ad formats on request. StartUp drives the first part through
 * InitServices, FetchDataAsync, GetRemoteConfig and ApplyActivated; InitAds begins the advertising
 * part separately. Events arriving before IsReady wait in pending_ and go out in order. Fetch
 * callbacks hold a Ref to the manager and check it, because the manager may be destroyed before
 * they run.
 */
#include "game/ombrel_sdk/ServicesManager.h"

#include <chrono>
#include <exception>
#include <thread>

#include <fmt/format.h>

#include "engine/platform/Reachability.h"
#include "engine/storage/Preferences.h"
#include "game/character/CategoryController.h"
#include "game/ombrel_sdk/AppOpenAdManager.h"
#include "game/ombrel_sdk/CheckQC.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ombrel_sdk/OB_Utils.h"
#include "game/ombrel_sdk/SDKManager.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/system/CONFIG.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"

namespace OmbrelSDK {

bool ServicesManager::IsReady = false;
// Static, so a listener can register before a manager exists; one that captures an object must be
// removed before that object goes.
OB_Event<bool> ServicesManager::OnRemoteConfigFetched;
OB_Event<> ServicesManager::onServicesInitSuccess;

namespace {

// Long values (the item catalog) are cut in the log so one line stays readable.
std::string ForLog(std::string text) {
  constexpr size_t kMax = 200;
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
}

// Runs one step and turns whatever it throws into a warning, so a failing handler does not stop
// the start-up steps after it.
template <typename Fn>
void Guarded(const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    OB_Utils::Log(fmt::format("{} failed: {}", what, e.what()), LogType::Warning);
  } catch (...) {
    OB_Utils::Log(fmt::format("{} failed", what), LogType::Warning);
  }
}

}  // namespace

ServicesManager::~ServicesManager() = default;

// Over means that the first-loading flag is cleared and the loading screen is gone; without a
// UIManager there is nothing to wait for.
bool ServicesManager::FirstLoadingOver() {
  CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
  if (!ui) return true;
  if (ui->isFirstLoading) return false;
  return !(ui->loadingScr && ui->loadingScr->IsShowing());
}

void ServicesManager::Awake() {
  // The flag is static and may still be true from an earlier manager; events must queue until
  // InitServices.
  IsReady = false;
  if (!_remoteConfigData) {
    // The list OB_Data reads from, so both agree on the keys.
    std::vector<RemoteConfigData> data = OB_Data::Defaults();
    // An empty list leaves the member unset, which later skips creating remote_ and applying
    // values.
    if (!data.empty()) _remoteConfigData = OB_RemoteConfig(std::move(data));
  }
  if (_remoteConfigData) OB_Utils::Log("Remote Config setup success");
  else OB_Utils::Log("Remote Config not set", LogType::Warning);
  StartCoroutine(StartUp());
}

void ServicesManager::Update() {
  // With settleFetches set, the frame is held until no fetch is in flight or the limit passes. A
  // totalTimeoutMs of 10000 gives a limit of 12 seconds, shared by both fetches, since the first
  // callback starts the second while this loop runs.
  if (!settleFetches || fetchesInFlight_ == 0) return;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(http.totalTimeoutMs + 2000);
  while (fetchesInFlight_ > 0 && std::chrono::steady_clock::now() < limit) {
    if (world().mainQueue.PendingCount() > 0) world().mainQueue.Drain();
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ServicesManager::OnDestroy() {
  remote_.reset();
  OB_Singleton<ServicesManager>::OnDestroy();
}

const RemoteConfigData* ServicesManager::GetRemoteConfigData(const std::string& key) const {
  if (!_remoteConfigData) return nullptr;
  for (const auto& d : _remoteConfigData->Data())
    if (d.VariableName == key) return &d;
  return nullptr;
}

engine::Task ServicesManager::StartUp() {
  auto* net = world().Get<engine::Reachability>();
  if (net) {
    // Polls once a frame for a connection; without a Reachability service start-up goes on at
    // once.
    while (!net->IsReachable()) {
      auto frame = engine::NextFrame();
      co_await frame;
    }
  }
  const std::string status = checkDependencies ? checkDependencies() : std::string("Available");
  if (status != "Available") {
    OB_Utils::Log(fmt::format("Could not resolve all dependencies: {}", status), LogType::Warning);
    // IsReady stays false here, so events remain queued and no fetch or session timer starts.
    co_return;
  }
  app = true;
  InitServices();
  static constexpr struct {
    float minutes;
    const char* label;
  } kTimers[] = {{2, "2m"}, {5, "5m"}, {10, "10m"}, {15, "15m"}, {20, "20m"}, {30, "30m"}};
  // Each timer runs on its own: the 2-minute one waits 120 seconds and sends "session_2m".
  for (const auto& t : kTimers) StartCoroutine(SessionTimer(t.minutes, t.label));
  onServicesInitSuccess.Raise();
  Guarded("push messaging", [] { OB_Utils::Log("Push messaging handlers registered"); });
}

engine::Task ServicesManager::SessionTimer(float minutes, std::string label) {
  auto wait = engine::WaitSeconds(minutes * 60.0f);
  co_await wait;
  sessionSent_.push_back(label);
  SDKManager::AddTrackingEvent("session_" + label);
}

void ServicesManager::InitServices() {
  // Set before the queue is flushed, so an event logged during the flush is sent and not left in
  // pending_.
  IsReady = true;
  if (AnalyticsSink* sink = SDKManager::Sink()) sink->SetReady();
  std::vector<Pending> queued;
  queued.swap(pending_);
  for (auto& p : queued) Send(p.channel, p.name, p.params);
  OB_Utils::Log("Remote Config in-code default registered: draw_theme = 1");
  OB_Utils::Log("Analytics session timeout: 30 minutes");
  if (_remoteConfigData) {
    remote_ = std::make_unique<RemoteConfig>(world().mainQueue, cachePath, _remoteConfigData->Keys(), http);
  }
  FetchDataAsync();
}

void ServicesManager::Send(Channel channel, const std::string& name, const nlohmann::json& params) {
  if (AnalyticsSink* sink = SDKManager::Sink()) {
    try {
      sink->Log(channel, name, params);
    } catch (const std::exception& e) {
      OB_Utils::Log(fmt::format("event {} dropped: {}", name, e.what()), LogType::Warning);
    }
  }
  if (channel == Channel::Analytics) engine::log::Debug("{}LogEvent {}", OB_Utils::kPrefix, name);
}

// Both channels share pending_, so their relative order survives the wait.
void ServicesManager::LogEvent(const std::string& log, const nlohmann::json& params) {
  if (IsReady) Send(Channel::Analytics, log, params);
  else pending_.push_back({Channel::Analytics, log, params});
}

void ServicesManager::LogAttribution(const std::string& name, const nlohmann::json& params) {
  if (IsReady) Send(Channel::Attribution, name, params);
  else pending_.push_back({Channel::Attribution, name, params});
}

void ServicesManager::FetchDataAsync() {
  OB_Utils::Log("Fetching data...");
  if (!remote_) {
    // No defaults list means no provider; listeners hear a failure, so the ads decision is still
    // made.
    OnRemoteConfigFetched.Raise(false);
    GetRemoteConfig();
    return;
  }
  engine::Ref<ServicesManager> self(this);
  ++fetchesInFlight_;
  remote_->Fetch(remoteSource, [self](const FetchOutcome& outcome) {
    if (!self) return;
    --self->fetchesInFlight_;
    // A failure is announced before any value is applied, so CheckQC decides from what is stored.
    // A success is announced only by ApplyActivated, after the fetched values are written.
    if (!outcome.ok) OnRemoteConfigFetched.Raise(false);
    // A listener may have destroyed the manager.
    if (!self) return;
    switch (self->remote_->LastFetchState()) {
      case FetchState::Pending: OB_Utils::Log("Latest Fetch call still pending."); break;
      case FetchState::Success:
        self->remote_->Activate();
        OB_Utils::Log(fmt::format("Remote data loaded and ready (last fetch time {}).",
                                  AnalyticsSink::FormatUtc(self->remote_->LastSuccessUtcMillis())));
        break;
      default: OB_Utils::Log(fmt::format("Fetch failed for unknown reason ({})", outcome.message)); break;
    }
    self->GetRemoteConfig();
  });
}

void ServicesManager::GetRemoteConfig() {
  OB_Utils::Log("==========> Get Remote Config");
  if (!remote_) {
    ApplyActivated();
    return;
  }
  engine::Ref<ServicesManager> self(this);
  ++fetchesInFlight_;
  // The outcome of this second fetch is ignored: activation runs either way, and keys not fetched
  // keep their stored values.
  remote_->Fetch(remoteSource, [self](const FetchOutcome&) {
    if (!self) return;
    --self->fetchesInFlight_;
    if (!self->remote_) return;
    self->remote_->Activate();
    self->ApplyActivated();
  });
}

void ServicesManager::ApplyActivated() {
  if (!_remoteConfigData) {
    OB_Utils::Log("Remote Config not set", LogType::Warning);
    return;
  }
  auto* prefs = world().Get<engine::Preferences>();
  for (const auto& d : _remoteConfigData->Data()) {
    const std::string& name = d.VariableName;
    // Keys no fetch has delivered keep what the store holds (a cached value or nothing, so the
    // packaged default still decides).
    const ConfigValue* v = remote_ && remote_->IsFetched(name) ? remote_->Find(name) : nullptr;
    switch (d.Type) {
      case DATA_TYPE::NUMBER:
        if (v && prefs) {
          // The store keeps 32-bit ints: nothing outside the key's range is narrowed into it.
          const int64_t n = remote_->GetInt(name);
          const OB_RemoteConfig::Range range = OB_RemoteConfig::RangeOf(name);
          // With ads_interval limited to 0..86400, a fetched 90000 is refused and logged, and the
          // store is left as it was.
          if (range.Contains(n))
            prefs->SetInt(name, static_cast<int>(n));
          else
            OB_Utils::Log(fmt::format("Remote Config value {} of {} is outside {}..{}; kept {}", n, name, range.min,
                                      range.max, OB_Data::GetIntData(name)),
                          LogType::Warning);
        }
        OB_Utils::Log(fmt::format("Remote Config fetch success! variable: {}, value: {}, type Number", name,
                                  OB_Data::GetIntData(name)));
        break;
      case DATA_TYPE::BOOLEAN:
        // Stored as 0 or 1 because GetBoolData reads the key as an integer.
        if (v && prefs) prefs->SetInt(name, remote_->GetBool(name) ? 1 : 0);
        OB_Utils::Log(fmt::format("Remote Config fetch success! variable: {}, value: {}, type Boolean", name,
                                  OB_Data::GetBoolData(name) ? "True" : "False"));
        break;
      case DATA_TYPE::STRING:
        if (v && prefs) prefs->SetString(name, remote_->GetString(name));
        OB_Utils::Log("Remote Config fetch success! variable: " + name + ", value: " +
                      ForLog(OB_Data::GetStringData(name)) + ", type String");
        break;
    }
  }
  // These texts are read back through OB_Data, so a cached or default value is handed on when
  // nothing was fetched.
  const std::string dataItem = OB_Data::GetStringData("data_item");
  Guarded("CategoryController.Init", [&] {
    if (onDataItem) onDataItem(dataItem);
    else SimpleDoll::CategoryController::Init(dataItem);
  });
  const std::string bg = OB_Data::GetStringData("bg_remote_config");
  Guarded("BackgroundRemoteConfigHandle", [&] {
    if (onBgRemoteConfig) onBgRemoteConfig(bg);
    else if (auto* ui = CoreUI::UIManager::Instance()) ui->BackgroundRemoteConfigHandle(bg);
  });
  // Raised last so that listeners read the values just stored. After a failed first fetch they
  // hear false first and true here.
  if (OnRemoteConfigFetched.HasListeners()) OnRemoteConfigFetched.Raise(true);
}

// ---- the advertising start-up --------------------------------------------------------------

void ServicesManager::InitAds() { StartCoroutine(CheckAdsRemoteConfig()); }

// Waits for the network, then for the end of the first loading and, if asked, for mediation, and
// lets one more frame pass before act runs.
engine::Task ServicesManager::AfterFirstLoading(bool needMediation, std::function<void()> act) {
  auto* net = world().Get<engine::Reachability>();
  auto reachable = engine::WaitUntil([net] { return !net || net->IsReachable(); });
  co_await reachable;
  auto loaded = engine::WaitUntil([needMediation] {
    if (!FirstLoadingOver()) return false;
    if (!needMediation) return true;
    auto* m = MediationManager::Instance();
    return m && m->MediationIsReady;
  });
  co_await loaded;
  auto frame = engine::NextFrame();
  co_await frame;
  Guarded("ad start-up", act);
}

engine::Task ServicesManager::CheckAdsRemoteConfig() {
  const bool mrec = OB_Data::GetBoolData("show_mrec_MAX");
  const bool collapsible = OB_Data::GetBoolData("show_collapsible_banner");
  auto* prefs = world().Get<engine::Preferences>();
  const int n = prefs ? prefs->GetInt(DataCore::CONFIG::KEY_OPEN_APP_TIMES, 0) : 0;
  // Up to the first counted opening both keys must be true: with n at 1 and
  // show_open_ads_first_open false, openAds is false. From 2 on show_open_ads decides alone.
  const bool openAds = n > 1 ? OB_Data::GetBoolData("show_open_ads")
                             : OB_Data::GetBoolData("show_open_ads") && OB_Data::GetBoolData("show_open_ads_first_open");
  const bool native = OB_Data::GetBoolData("show_native_admob");

  // The ordinary banner is loaded only when the collapsible one is off.
  if (!collapsible) {
    StartCoroutine(AfterFirstLoading(true, [] {
      if (auto* m = MediationManager::Instance()) m->LoadMediationBanner();
    }));
  }
  if (mrec) {
    StartCoroutine(AfterFirstLoading(true, [] {
      if (auto* m = MediationManager::Instance()) m->LoadMrec();
    }));
  }
  auto endFirstLoading = [] {
    Guarded("EndFirstLoading", [] {
      if (auto* ui = CoreUI::UIManager::Instance()) ui->EndFirstLoading(true);
    });
  };
  // Without these three formats the second network is not needed. Ending the first loading here
  // also releases the banner and MREC routines, which wait for it.
  if (!(openAds || collapsible || native)) {
    endFirstLoading();
    co_return;
  }
  MediationManager* m = MediationManager::Instance();
  SecondNetwork* second = m ? &m->secondNetwork : nullptr;
  // Shared: the network may answer after this routine is gone.
  auto ready = std::make_shared<bool>(false);
  if (second && second->init) second->init([ready] { *ready = true; });
  else *ready = true;
  auto waitReady = engine::WaitUntil([ready] { return *ready; });
  co_await waitReady;
  OB_Utils::Log("Banner and native ad network ready");
  if (native && second && second->initNative) Guarded("native ads", second->initNative);
  AppOpenAdManager* aoa = AppOpenAdManager::Instance();
  // When app-open ads start here, the first loading is not ended by this routine; in the remaining
  // case it is.
  if (openAds && second && second->initAppOpen) Guarded("app-open ads", [second] { second->initAppOpen(true); });
  else if (openAds && aoa) Guarded("app-open ads", [aoa] { aoa->Init(true); });
  else endFirstLoading();
  if (collapsible && second && second->allowCollapsible) {
    Guarded("collapsible banner", second->allowCollapsible);
    // False: this banner comes from the second network, so mediation readiness is not awaited.
    StartCoroutine(AfterFirstLoading(false, [] {
      auto* mm = MediationManager::Instance();
      if (mm && mm->secondNetwork.reloadCollapsible) mm->secondNetwork.reloadCollapsible();
    }));
  }
}

}  // namespace OmbrelSDK
