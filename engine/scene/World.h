#pragma once
// One running scene: its root nodes, clock-driven time, routines, random streams, drawing
// layers and the services that modules register (tweens, input, renderer, assets...).
// Nothing here is global, so tests can run several worlds side by side.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Node.h"

namespace engine {

struct RaycastHit {
  Component* target = nullptr;
  uint32_t sortKey = 0;
  size_t order = 0;  // traversal order; later draws on top
  bool interactable = true;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time time;
  Scheduler scheduler{&time};
  MainThreadQueue mainQueue;
  Random gameRandom;    // draws that change the game (themes, scores, outfits)
  Random visualRandom;  // looks only (particles, sparkles)

  // ---- nodes ---------------------------------------------------------------------------
  Node* CreateRoot(std::string name);
  const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
  // "Root/Child" path, or a unique name anywhere (first match, roots in order).
  Node* Find(std::string_view pathOrName) const;
  // Every node with this name (for uniqueness checks in scripts).
  std::vector<Node*> FindAll(std::string_view name) const;
  // Deferred: torn down at the end of the frame. Immediate: now (not from inside its own Update).
  void Destroy(Node* node);
  void DestroyImmediate(Node* node);
  void FlushDestroyed();

  // ---- drawing layers ------------------------------------------------------------------
  // Layers draw in the order they were registered; "Default" is layer 0.
  int Layer(std::string_view name);  // registers on first use
  int LayerOrder(int layer) const;
  const std::string& LayerName(int layer) const;

  // ---- services ------------------------------------------------------------------------
  template <typename T>
  void Provide(T* service) { services_[std::type_index(typeid(T))] = service; }
  template <typename T>
  T* Get() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // ---- frame phases (the app calls these in this order) --------------------------------
  // events -> Update -> routines -> tweens (a frame step) -> LateUpdate -> draw -> end of frame
  void BeginFrame(double clockNow);  // time, then work posted from other threads
  void RunUpdate();                  // Start for new components, then Update
  void RunCoroutines() { scheduler.RunUpdatePhase(); }
  void RunLateUpdate();
  void RunEndOfFrame();              // end-of-frame routines, then deferred destroys
  // One whole frame in that order, without events or drawing (tests, tools, benchmarks).
  void StepFrame(double clockNow) {
    BeginFrame(clockNow);
    RunUpdate();
    RunCoroutines();
    RunLateUpdate();
    RunEndOfFrame();
  }

  // Modules hook per-frame work into fixed points of the frame.
  enum class Phase { AfterEvents, AfterCoroutines, AfterLateUpdate };
  void AddFrameStep(Phase phase, std::string name, std::function<void()> step);
  void RunFrameSteps(Phase phase);

  void CollectDraw(DrawList& list);
  // Only what nodes on these layer orders draw (see DrawContext::onlyLayers).
  void CollectDraw(DrawList& list, const std::vector<int>& layerOrders);
  // Every raycast target under the point, topmost last.
  std::vector<RaycastHit> Raycast(Vec2 layoutPoint);
  // Every active, enabled component that `want` picks, wherever it is, in the order pointers
  // see them (topmost last); subtrees that block pointers are skipped. Keyboard actions that
  // go to "what is on top" (a back key) use it.
  std::vector<RaycastHit> InPointerOrder(const std::function<bool(Component&)>& want);

  void BroadcastFocus(bool focused);
  void BroadcastPause(bool paused);

  // Internal: component activation bookkeeping.
  void NoteStartPending(Component* c) { startPending_.push_back(Ref<Component>(c)); }

 private:
  friend class Node;
  void CollectDrawOf(DrawList& list, const std::vector<int>* layerOrders);
  void CollectDrawNode(Node& n, DrawContext ctx);
  std::vector<RaycastHit> Collect(const Vec2* point, const std::function<bool(Component&)>& want);
  void CollectOrdered(Node& n, RaycastContext ctx, const Vec2* point, const std::function<bool(Component&)>& want,
                      std::vector<RaycastHit>& out, size_t& order);

  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<Ref<Node>> destroyQueue_;
  std::vector<Ref<Component>> startPending_;
  std::vector<std::string> layers_;
  std::unordered_map<std::type_index, void*> services_;
  struct FrameStep {
    Phase phase;
    std::string name;
    std::function<void()> fn;
  };
  std::vector<FrameStep> steps_;
  bool tearingDown_ = false;
};

}  // namespace engine
