#pragma once
// Small fixtures for interface tests: a world with an event system, a canvas root and helpers
// to make boxes, run frames and tap.
#include <memory>
#include <string>

#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace engine::uitest {

struct UiWorld {
  World world;
  std::unique_ptr<EventSystem> events = std::make_unique<EventSystem>(world);
  double clock = 0;
  Node* canvas = MakeCanvas("Canvas", 0);

  ~UiWorld() {
    // The nodes go before the event system they may still point at.
    while (!world.roots().empty()) world.DestroyImmediate(world.roots().front().get());
  }

  Node* MakeCanvas(std::string name, int sortingOrder) {
    Node* root = world.CreateRoot(std::move(name));
    auto* c = root->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    c->Fit(1080, 1920);
    return root;
  }

  // A child of `parent` with its centre at `centre` (layout units from the parent's centre).
  static Node* Box(Node* parent, std::string name, Vec2 centre, Vec2 size) {
    Node* n = parent->AddChild(std::move(name));
    n->SetSizeDelta(size);
    n->SetAnchoredPosition(centre);
    return n;
  }
  static Image* ImageBox(Node* parent, std::string name, Vec2 centre, Vec2 size) {
    return Box(parent, std::move(name), centre, size)->AddComponent<Image>();
  }
  // An image with a button that counts its clicks.
  static Button* ButtonBox(Node* parent, std::string name, Vec2 centre, Vec2 size, int* clicks) {
    Image* img = ImageBox(parent, std::move(name), centre, size);
    auto* b = img->node().AddComponent<Button>();
    b->AddListener([clicks] { ++*clicks; });
    return b;
  }

  void Frame() {
    clock += 1.0 / 60;
    world.StepFrame(clock);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Tap(Vec2 p) {
    events->PointerDown(p);
    Frame();
    events->PointerUp(p);
    Frame();
  }
  // Down at `from`, `steps` moves (one a frame) to `to`, then up there.
  void Drag(Vec2 from, Vec2 to, int steps, bool release = true) {
    events->PointerDown(from);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      events->PointerMove(Lerp(from, to, float(i) / float(steps)));
      Frame();
    }
    if (release) {
      events->PointerUp(to);
      Frame();
    }
  }
};

}  // namespace engine::uitest
