#pragma once
// A World stepped by hand through the frame order, laid out like the main scene: the layers
// "Background", "Character" and "UI", a world root of 100 layout units per unit, and a small
// untextured doll skeleton (solid boxes) standing on its feet at the node's origin.
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/tween/Tween.h"

namespace dollfx {

constexpr double kFrame = 1.0 / 60;

// Body 300 x 1150 units (blue), a shirt skin (red top), skins for the animator views and
// animations "idle" (looping), "wave" and "paint" (one-shots), "stop".
inline const char* kDollJson = R"({
  "name": "testdoll",
  "bones": [ { "name": "root" }, { "name": "torso", "parent": "root", "y": 560 },
             { "name": "head", "parent": "torso", "y": 340 } ],
  "slots": [ { "name": "BODY", "bone": "root", "attachment": "body" },
             { "name": "TOP", "bone": "torso", "attachment": "top" },
             { "name": "HEAD", "bone": "head", "attachment": "head" } ],
  "skins": [
    { "name": "default", "attachments": {
        "BODY": { "body": { "x": 0, "y": 575, "width": 300, "height": 1150, "color": "3366ffff" } },
        "HEAD": { "head": { "x": 0, "y": 100, "width": 200, "height": 200, "color": "ffffffff" } } } },
    { "name": "10_Shirt/Red", "attachments": {
        "TOP": { "top": { "x": 0, "y": 60, "width": 320, "height": 300, "color": "ff0000ff" } } } },
    { "name": "Normal_3", "attachments": {
        "TOP": { "top": { "x": 0, "y": 60, "width": 320, "height": 300, "color": "00ff00ff" } } } },
    { "name": "Glow_3", "attachments": {
        "TOP": { "top": { "x": 0, "y": 60, "width": 320, "height": 300, "color": "ffff00ff" } } } }
  ],
  "animations": {
    "idle": { "bones": { "torso": { "rotate": [ { "time": 0, "value": 0 }, { "time": 1, "value": 2 } ] } } },
    "wave": { "bones": { "head": { "rotate": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 10 } ] } } },
    "paint": { "bones": { "head": { "rotate": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 5 } ] } } },
    "stop": { "bones": { "head": { "rotate": [ { "time": 0, "value": 0 } ] } } }
  }
})";

inline std::shared_ptr<engine::SkeletonData> TestDollData() {
  static std::shared_ptr<engine::SkeletonData> data = engine::SkeletonData::Parse(kDollJson, "testdoll", nullptr);
  return data;
}

struct Stage {
  engine::World world;
  double clock = 0;
  engine::Node* worldRoot = nullptr;

  Stage() {
    engine::TweenManager::Install(world);
    world.Layer("Background");
    world.Layer("Character");
    world.Layer("UI");
    worldRoot = world.CreateRoot("World");
    worldRoot->SetLayer(world.Layer("Character"));
    worldRoot->SetSizeDelta({0, 0});
    worldRoot->SetLocalScale(100.0f);
  }
  double Now() const { return world.time.time; }
  // One whole frame; `midFrame` runs after the routines, before the frame ends.
  template <typename F>
  void StepWith(F&& midFrame) {
    clock += kFrame;
    world.BeginFrame(clock);
    world.RunUpdate();
    world.RunCoroutines();
    world.RunLateUpdate();
    midFrame();
    world.RunEndOfFrame();
  }
  void Step() {
    StepWith([] {});
  }
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) Step();
  }
  // A doll node as the home screen places it (feet at y -4, scale 0.47), with the test skeleton.
  engine::Node* AddDoll(const char* name = "Player", engine::Vec3 at = {0, -4, 0}, float scale = 0.47f) {
    engine::Node* n = worldRoot->AddChild(name);
    n->SetSizeDelta({0, 0});
    n->SetLocalPosition(at);
    n->SetLocalScale(scale);
    auto* sk = n->AddComponent<engine::SkeletonRenderer>(TestDollData());
    sk->unitScale = engine::SkeletonRenderer::kWorldUnitScale;
    return n;
  }
};

inline std::unique_ptr<engine::Renderer> MakeRenderer(bool headless, int w = 270, int h = 480) {
  engine::RendererSettings s;
  s.headless = headless;
  s.width = w;
  s.height = h;
  auto r = engine::Renderer::Create(s);
  if (r) r->SetView({1080, 1920});
  return r;
}

}  // namespace dollfx
