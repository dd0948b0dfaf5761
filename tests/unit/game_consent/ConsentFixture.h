#pragma once
// A main scene in miniature for the consent step, the connectivity guard and the rating popup:
// a World stepped by hand on a virtual clock, a preference store on a scratch profile that can
// be reopened as a restart would, a switchable network and the player record.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Reachability.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/tween/Tween.h"
#include "game/system/DataBaseManager.h"

namespace consenttest {

constexpr double kFrame = 1.0 / 60;

struct Profile {
  std::filesystem::path dir;
  Profile() {
    static int n = 0;
    dir = std::filesystem::temp_directory_path() /
          ("pastelia-consent-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~Profile() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

struct Scene {
  std::unique_ptr<engine::Preferences> prefs;
  engine::Reachability net;
  engine::World world;
  double clock = 0;
  engine::Node* root = nullptr;
  engine::Node* popups = nullptr;
  DataCore::DataBaseManager* db = nullptr;

  explicit Scene(const Profile& profile) {
    prefs = engine::Preferences::Open(profile.dir.string());
    net.SetOverride(engine::NetOverride::Online);
    world.Provide<engine::Preferences>(prefs.get());
    world.Provide<engine::Reachability>(&net);
    engine::TweenManager::Install(world);
    DataCore::DataBaseManager::ResetInstance();
    root = world.CreateRoot("Main");
    root->SetSizeDelta({1080, 1920});
    root->SetActive(false);
    db = root->AddComponent<DataCore::DataBaseManager>(prefs.get());
    popups = root->AddChild("popupTrans");
    popups->StretchToParent();
  }
  ~Scene() { DataCore::DataBaseManager::ResetInstance(); }
  void Start() {
    root->SetActive(true);
    Step();
  }
  void Step() {
    clock += kFrame;
    world.StepFrame(clock);
  }
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) Step();
  }
};

}  // namespace consenttest
