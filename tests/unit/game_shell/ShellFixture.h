#pragma once
// A main scene in miniature: a World stepped by hand through the frame order, a preference
// store on a temporary profile, the player record, and the coordinator with its toast and fade.
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/extensions/BSingleton.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/manager/UIManager.h"

namespace shelltest {

struct Shell {
  std::filesystem::path dir;
  std::unique_ptr<engine::Preferences> prefs;
  engine::World world;
  double clock = 0;
  engine::Node* root = nullptr;
  CoreUI::UIManager* ui = nullptr;
  DataCore::DataBaseManager* db = nullptr;

  explicit Shell(bool withCoordinator = true) {
    static int n = 0;
    dir = std::filesystem::temp_directory_path() / ("pastelia-shell-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(dir);
    Open();
    engine::TweenManager::Install(world);
    root = world.CreateRoot("Main");
    Reset();
    db = root->AddComponent<DataCore::DataBaseManager>(prefs.get());
    if (withCoordinator) AddCoordinator();
    Step();
  }
  ~Shell() {
    Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Open() { prefs = engine::Preferences::Open(dir.string()); }
  static void Reset() {
    CoreUI::UIManager::ResetInstance();
    DataCore::DataBaseManager::ResetInstance();
  }
  void AddCoordinator() {
    engine::Node* n = root->AddChild("UIManager");
    engine::Node* toast = n->AddChild("notiTxt");
    engine::Node* fade = n->AddChild("fadeImg");
    auto* text = toast->AddComponent<engine::Text>();
    auto* img = fade->AddComponent<engine::Image>();
    // Fields the scene layout sets come before Awake.
    n->SetActive(false);
    ui = n->AddComponent<CoreUI::UIManager>();
    ui->notiTxt = text;
    ui->fadeImg = img;
    n->SetActive(true);
  }
  void Step(double dt = 1.0 / 60) {
    clock += dt;
    world.StepFrame(clock);
  }
  // Frames of 1/60 s until `seconds` have passed.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) Step();
  }
};

}  // namespace shelltest
