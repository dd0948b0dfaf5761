#pragma once
// A World stepped by hand through the frame order on a virtual clock, with the tween manager,
// a 1080 x 1920 root rectangle for widgets, and hooks that record what the widgets asked for.
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/Tween.h"
#include "game/ui/general/UIHooks.h"

namespace uitest {

constexpr double kFrame = 1.0 / 60;

struct Ui {
  engine::World world;
  double clock = 0;
  engine::Node* root = nullptr;
  CoreUI::UIHooks hooks;
  std::vector<std::string> calls;  // "play Collect", "stop Collect", "mrec 0", ...
  bool mrecMax = false;
  float uiHeight = 1920;

  Ui() {
    engine::TweenManager::Install(world);
    root = world.CreateRoot("Canvas");
    root->SetSizeDelta({1080, 1920});
    hooks.playSound = [this](const std::string& c) { calls.push_back("play " + c); };
    hooks.stopSound = [this](const std::string& c) { calls.push_back("stop " + c); };
    hooks.showMrec = [this](bool show) { calls.push_back(show ? "mrec 1" : "mrec 0"); };
    hooks.remoteBool = [this](const std::string& key) { return key == "show_mrec_MAX" && mrecMax; };
    hooks.uiHeight = [this] { return uiHeight; };
    world.Provide<CoreUI::UIHooks>(&hooks);
    Step();
  }
  double Now() const { return world.time.time; }
  void Step() {
    clock += kFrame;
    world.StepFrame(clock);
  }
  // Whole frames covering `seconds`.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) Step();
  }
  // Steps until `done` holds (at most `limit` seconds); the game time it took.
  template <typename Pred>
  double RunUntil(Pred done, double limit = 10) {
    const double start = Now();
    while (!done() && Now() - start < limit) Step();
    return Now() - start;
  }
  // A child of the root, built inactive so fields can be set before Awake.
  engine::Node* Child(const std::string& name, engine::Node* parent = nullptr) {
    engine::Node* n = (parent ? parent : root)->AddChild(name);
    n->SetSizeDelta({100, 100});
    return n;
  }
};

// A frame of slack on either side of a tween's end: it takes its first step the frame after
// it is made.
constexpr double kSlack = 2.5 * kFrame;

}  // namespace uitest
