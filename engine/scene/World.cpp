/*
 * Owns the root nodes and runs them through a frame: time and queued work first, then Start and
 * Update, LateUpdate, and last the end-of-frame routines and deferred destroys. Destroy only marks
 * and queues a node; FlushDestroyed tears it down and frees it. Drawing and pointer queries walk
 * the same tree with a context copied at each node, so what a node sets reaches its subtree but
 * not its siblings. Exceptions from frame steps and per-frame component callbacks are logged and
 * the walk goes on.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// Takes id 0, which is also what a node gets when no layer is set on it or above it.
World::World() { layers_.push_back("Default"); }

World::~World() {
  tearingDown_ = true;
  // The whole tree is torn down before any node is freed, so OnDestroy handlers can still reach
  // other nodes.
  for (auto& r : roots_) r->TearDown();
  scheduler.StopAll();
  roots_.clear();
}

Node* World::CreateRoot(std::string name) {
  auto n = std::unique_ptr<Node>(new Node(this, std::move(name)));
  Node* raw = n.get();
  roots_.push_back(std::move(n));
  raw->UpdateActiveInHierarchy(true);
  return raw;
}

// Inactive nodes are found too. A name without a slash is looked up root by root, each root before
// its descendants.
Node* World::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view head = path.substr(0, slash), rest = path.substr(slash + 1);
    // A path may start at a root or at any node with the head's name.
    for (auto& r : roots_) {
      if (r->name() == head)
        if (Node* n = r->Find(rest)) return n;
    }
    // Depth-first over all nodes, trying each one named like the head, so a first match that lacks
    // the rest doesn't end the search.
    for (auto& r : roots_) {
      std::vector<Node*> stack{r.get()};
      while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->name() == head)
          if (Node* hit = n->Find(rest)) return hit;
        // Pushed in reverse, so the stack pops siblings in their own order.
        for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
      }
    }
    return nullptr;
  }
  for (auto& r : roots_) {
    if (r->name() == path) return r.get();
    if (Node* n = r->FindDeep(path)) return n;
  }
  return nullptr;
}

// Results come in pre-order, roots and inactive nodes included.
std::vector<Node*> World::FindAll(std::string_view name) const {
  std::vector<Node*> out;
  std::vector<Node*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (n->name() == name) out.push_back(n);
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
  }
  return out;
}

// The node keeps its place in the tree and its active flag until FlushDestroyed; a second call
// does nothing.
void World::Destroy(Node* node) {
  if (!node || node->destroying_) return;
  node->destroying_ = true;
  // Its routines end now, not at the end of the frame: nothing runs on a node on its way out.
  std::vector<Node*> stack{node};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    scheduler.StopOwnedBy(n);
    for (auto& c : n->components()) scheduler.StopOwnedBy(c.get());
    for (auto& ch : n->children()) stack.push_back(ch.get());
  }
  // Held as a Ref, so the entry reads empty if the node is torn down earlier.
  destroyQueue_.push_back(Ref<Node>(node));
}

void World::DestroyImmediate(Node* node) {
  if (!node) return;
  node->destroying_ = true;
  node->TearDown();
  // Looked up after TearDown, since handlers may have changed the sibling list.
  auto& list = node->parent_ ? node->parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(), [node](auto& p) { return p.get() == node; });
  if (it != list.end()) {
    std::unique_ptr<Node> doomed = std::move(*it);
    // Removed before the parent is told, so its components see the list without this node, which
    // is freed when the block ends.
    list.erase(it);
    if (doomed->parent_)
      for (auto& c : doomed->parent_->components_) c->OnRectChanged();
  }
}

void World::FlushDestroyed() {
  // Destroying can queue more destroys (OnDestroy handlers); drain until quiet.
  while (!destroyQueue_.empty()) {
    // Taken out of the member first, because OnDestroy handlers may append to the queue during the
    // loop.
    auto batch = std::move(destroyQueue_);
    destroyQueue_.clear();
    // When a parent and its child are both queued, parent first, the child's Ref is already empty
    // on its turn.
    for (auto& ref : batch)
      if (Node* n = ref.Get()) DestroyImmediate(n);
  }
}

// Looks the name up or registers it. The id is the index and LayerOrder returns it unchanged, so
// layers sort in the order they were first named.
int World::Layer(std::string_view name) {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i] == name) return static_cast<int>(i);
  layers_.emplace_back(name);
  return static_cast<int>(layers_.size()) - 1;
}

int World::LayerOrder(int layer) const { return layer; }

const std::string& World::LayerName(int layer) const {
  static const std::string unknown = "?";
  return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[layer] : unknown;
}

void World::BeginFrame(double clockNow) {
  // Time advances first, so queued work and AfterEvents steps run with the new frame's clock.
  time.BeginFrame(clockNow);
  mainQueue.Drain();
  RunFrameSteps(Phase::AfterEvents);
}

void World::AddFrameStep(Phase phase, std::string name, std::function<void()> step) {
  steps_.push_back({phase, std::move(name), std::move(step)});
}

// Steps of a phase run in the order they were added, and one that throws is logged without
// stopping the others.
void World::RunFrameSteps(Phase phase) {
  for (size_t i = 0; i < steps_.size(); ++i) {
    if (steps_[i].phase != phase) continue;
    try {
      steps_[i].fn();
    } catch (const std::exception& e) {
      log::Error("frame step '{}' threw: {}", steps_[i].name, e.what());
    }
  }
}

namespace {
// Visits a parent before its children and skips inactive subtrees. After fn the slot is compared
// with n before n is used again, since fn may have removed, moved or deactivated it.
template <typename Fn>
void VisitActive(const std::vector<std::unique_ptr<Node>>& list, Fn&& fn) {
  for (size_t i = 0; i < list.size(); ++i) {
    Node* n = list[i].get();
    if (!n->activeInHierarchy()) continue;
    fn(*n);
    if (i < list.size() && list[i].get() == n && n->activeInHierarchy()) VisitActive(n->children(), fn);
  }
}

template <typename Fn>
void CallSafely(Component* c, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log::Error("{} of '{}' threw: {}", what, c->node().Path(), e.what());
  } catch (...) {
    log::Error("{} of '{}' threw an unknown exception", what, c->node().Path());
  }
}
}  // namespace

void World::RunUpdate() {
  // Start for everything enabled since the last Update, before any Update this frame.
  auto pending = std::move(startPending_);
  // The list is taken whole, so a component queued during a Start waits for the next RunUpdate.
  startPending_.clear();
  for (auto& ref : pending) {
    Component* c = ref.Get();
    // A component enabled twice before its Start may be listed twice, and started_ lets only the
    // first through. One that is inactive now is dropped here and queued again when next enabled.
    if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
    // Set before the call, so Start isn't repeated even if it throws.
    c->started_ = true;
    CallSafely(c, "Start", [&] { c->Start(); });
  }
  VisitActive(roots_, [](Node& n) {
    auto& comps = n.components();
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      // The node is checked for each component, as an earlier Update may have deactivated it. A
      // component added during this pass has no Start yet and is passed over.
      if (c->enabled_ && c->started_ && n.activeInHierarchy()) CallSafely(c, "Update", [&] { c->Update(); });
    }
  });
}

// AfterCoroutines steps run before any LateUpdate, and AfterLateUpdate steps once all are done.
void World::RunLateUpdate() {
  RunFrameSteps(Phase::AfterCoroutines);
  VisitActive(roots_, [](Node& n) {
    auto& comps = n.components();
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (c->enabled_ && c->started_ && n.activeInHierarchy())
        CallSafely(c, "LateUpdate", [&] { c->LateUpdate(); });
    }
  });
  RunFrameSteps(Phase::AfterLateUpdate);
}

void World::RunEndOfFrame() {
  // Routines go first, so nodes they destroy are freed in the same flush.
  scheduler.RunEndOfFramePhase();
  FlushDestroyed();
}

// Unlike Update, this also reaches enabled components whose Start hasn't run.
void World::BroadcastFocus(bool focused) {
  VisitActive(roots_, [focused](Node& n) {
    for (auto& c : n.components())
      if (c->enabled_) CallSafely(c.get(), "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
  });
}

void World::BroadcastPause(bool paused) {
  VisitActive(roots_, [paused](Node& n) {
    for (auto& c : n.components())
      if (c->enabled_) CallSafely(c.get(), "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
  });
}

// ---- drawing and raycasts ----------------------------------------------------------------

void World::CollectDraw(DrawList& list) { CollectDrawOf(list, nullptr); }

void World::CollectDraw(DrawList& list, const std::vector<int>& layerOrders) { CollectDrawOf(list, &layerOrders); }

void World::CollectDrawOf(DrawList& list, const std::vector<int>* layerOrders) {
  for (size_t i = 0; i < roots_.size(); ++i) {
    Node& r = *roots_[i];
    if (!r.activeInHierarchy()) continue;
    // A fresh context per root keeps alpha, clip and layer from carrying over between roots.
    DrawContext ctx;
    ctx.list = &list;
    ctx.world = Affine::Identity();
    ctx.onlyLayers = layerOrders;
    CollectDrawNode(r, ctx);
  }
}

// Multiplying matrices on the way down avoids a WorldMatrix() walk for each node. A node's own
// layer replaces the inherited one.
void World::CollectDrawNode(Node& n, DrawContext ctx) {
  ctx.node = &n;
  ctx.world = ctx.world * n.LocalMatrix();
  if (n.layer_ >= 0) ctx.layerOrder = LayerOrder(n.layer_);
  auto& comps = n.components();
  for (auto& c : comps)
    if (c->enabled_) c->OnPushDraw(ctx);
  // Zero alpha skips the node and its whole subtree, while an unwanted layer skips only the node's
  // own drawing.
  if (ctx.alpha > 0.0f) {
    if (ctx.LayerWanted())
      for (auto& c : comps)
        if (c->enabled_) c->OnDraw(ctx);
    for (auto& ch : n.children())
      if (ch->activeInHierarchy()) CollectDrawNode(*ch, ctx);
  }
  // Undoes the pushes in reverse order, and runs even when nothing was drawn, so each push is
  // matched.
  for (auto it = comps.rbegin(); it != comps.rend(); ++it)
    if ((*it)->enabled_) (*it)->OnPopDraw(ctx);
}

std::vector<RaycastHit> World::Raycast(Vec2 p) {
  return Collect(&p, [p](Component& c) { return c.IsRaycastTarget() && c.RaycastHit(p); });
}

// The null point turns off the clip test; blocked groups are still left out.
std::vector<RaycastHit> World::InPointerOrder(const std::function<bool(Component&)>& want) {
  return Collect(nullptr, want);
}

std::vector<RaycastHit> World::Collect(const Vec2* point, const std::function<bool(Component&)>& want) {
  std::vector<RaycastHit> found;
  size_t order = 0;
  for (auto& r : roots_) {
    if (!r->activeInHierarchy()) continue;
    RaycastContext ctx;
    CollectOrdered(*r, ctx, point, want, found, order);
  }
  // Lowest key first, ties in visit order. In layer 1, sorting order -1 gives 0x00017FFF and 0
  // gives 0x00018000, so negative orders sort below zero without leaving the layer.
  std::stable_sort(found.begin(), found.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.order < b.order;
  });
  return found;
}

// The pointer pass: groups and masks push their state on the way down; with a point, a node
// outside the clip of its masks takes no part (its children may still be inside theirs).
void World::CollectOrdered(Node& n, RaycastContext ctx, const Vec2* point, const std::function<bool(Component&)>& want,
                           std::vector<RaycastHit>& out, size_t& order) {
  ctx.node = &n;
  ctx.world = ctx.world * n.LocalMatrix();
  if (n.layer_ >= 0) ctx.layerOrder = LayerOrder(n.layer_);
  auto& comps = n.components();
  for (auto& c : comps)
    if (c->enabled_) c->OnPushRaycast(ctx);
  // Blocking covers this node as well as its subtree, but the pops below still run.
  if (!ctx.blocked) {
    // A non-interactable component is still recorded, with the flag in its hit. The counter is
    // shared by reference, unlike the context, so visit order is unique across roots.
    if (!point || !ctx.hasClip || ctx.clip.Contains(*point))
      for (auto& c : comps)
        if (c->enabled_ && want(*c)) out.push_back({c.get(), ctx.SortKey(), order++, ctx.interactable});
    for (auto& ch : n.children())
      if (ch->activeInHierarchy()) CollectOrdered(*ch, ctx, point, want, out, order);
  }
  for (auto it = comps.rbegin(); it != comps.rend(); ++it)
    if ((*it)->enabled_) (*it)->OnPopRaycast(ctx);
}

}  // namespace engine
