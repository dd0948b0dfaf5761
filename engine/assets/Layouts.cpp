/*
 * Keeps builder functions by key and runs them to create nodes under a parent, at once or through
 * the world's main queue. InstantiateAsync posts a task and returns a handle; RunPending later
 * checks that the request still stands, builds, and calls the completion. Handles and task share
 * one State, so releasing any copy of the handle is seen by the task and by the other copies. Both
 * ways of instantiating end in Build, which cleans up after a failed builder.
 */
#include "engine/assets/Layouts.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

// Status goes from Pending to Ready or Failed, and Release turns Pending or Ready into Released.
// `world` is not owned and must still exist when a handle with a live instance is released.
struct LayoutHandle::State {
  std::string key;
  Status status = Status::Pending;
  Ref<Node> instance;
  World* world = nullptr;
};

bool LayoutHandle::IsValid() const {
  if (!state_) return false;
  // A pending handle is valid although Instance() still gives null.
  if (state_->status == Status::Pending) return true;
  if (state_->status != Status::Ready) return false;
  Node* n = state_->instance.Get();
  return n && !n->IsDestroying();
}

LayoutHandle::Status LayoutHandle::status() const { return state_ ? state_->status : Status::Empty; }

const std::string& LayoutHandle::Key() const {
  // Gives an empty handle something lasting to return a reference to.
  static const std::string none;
  return state_ ? state_->key : none;
}

Node* LayoutHandle::Instance() const {
  return state_ && state_->status == Status::Ready ? state_->instance.Get() : nullptr;
}

// For a pending request the status change is the whole cancellation: RunPending sees it and
// neither builds nor calls back. A failed handle stays Failed, and a second call does nothing.
void LayoutHandle::Release() {
  if (!state_) return;
  if (state_->status == Status::Ready)
    if (Node* n = state_->instance.Get()) state_->world->Destroy(n);
  if (state_->status == Status::Pending || state_->status == Status::Ready) state_->status = Status::Released;
}

void LayoutHandle::ReleaseNow() {
  if (!state_) return;
  if (state_->status == Status::Ready)
    if (Node* n = state_->instance.Get()) state_->world->DestroyImmediate(n);
  if (state_->status == Status::Pending || state_->status == Status::Ready) state_->status = Status::Released;
}

bool LayoutRegistry::Register(std::string key, LayoutBuilder builder) {
  if (key.empty() || !builder) {
    log::Error("layouts: cannot register {} (an empty key or builder)", key.empty() ? "a layout" : "'" + key + "'");
    return false;
  }
  // The first registration stays in force; the later builder is discarded.
  if (builders_.count(key)) {
    log::Error("layouts: key '{}' is registered twice", key);
    return false;
  }
  builders_.emplace(std::move(key), std::move(builder));
  return true;
}

int LayoutRegistry::RegisterAll(std::initializer_list<std::pair<std::string, LayoutBuilder>> table) {
  int n = 0;
  // A refused entry is logged by Register and does not stop the ones after it.
  for (auto& [key, builder] : table) n += Register(key, builder) ? 1 : 0;
  return n;
}

bool LayoutRegistry::Contains(std::string_view key) const { return builders_.find(key) != builders_.end(); }

std::vector<std::string> LayoutRegistry::Keys() const {
  std::vector<std::string> keys;
  for (auto& [k, b] : builders_) keys.push_back(k);
  return keys;
}

namespace {

// Runs a builder; on any failure removes what it left under the parent and returns null.
Node* Build(const LayoutBuilder& builder, std::string_view key, Node* parent) {
  World& world = parent->world();
  // Children beyond this count are taken to be the builder's. With 3 before and 5 after a failure,
  // indices 4 and 3 are destroyed, last first. The removal must be immediate, since that loop ends
  // when the count has fallen.
  const size_t before = parent->ChildCount();
  Node* inst = nullptr;
  try {
    inst = builder(parent);
  } catch (const std::exception& e) {
    log::Error("layout '{}' failed to build: {}", key, e.what());
  } catch (...) {
    log::Error("layout '{}' failed to build (unknown exception)", key);
  }
  if (inst && inst->IsDescendantOf(parent)) return inst;
  if (inst) log::Error("layout '{}' built its instance outside the parent '{}'", key, parent->Path());
  else log::Error("layout '{}' built nothing", key);
  while (parent->ChildCount() > before) world.DestroyImmediate(parent->Child(parent->ChildCount() - 1));
  return nullptr;
}

void RunPending(World& world, std::shared_ptr<LayoutHandle::State> state, LayoutBuilder builder, Ref<Node> parent,
                std::function<void(LayoutHandle)> done, long long requestFrame);

}  // namespace

// Needs LayoutHandle's private constructor, hence a friend-visible helper.
struct LayoutHandleAccess {
  static LayoutHandle Make(std::shared_ptr<LayoutHandle::State> s) { return LayoutHandle(std::move(s)); }
};

namespace {

void RunPending(World& world, std::shared_ptr<LayoutHandle::State> state, LayoutBuilder builder, Ref<Node> parent,
                std::function<void(LayoutHandle)> done, long long requestFrame) {
  if (state->status != LayoutHandle::Status::Pending) return;  // released meanwhile
  if (world.time.frameCount == requestFrame) {
    // Drained in the frame of the request (asked before that frame began): wait one more.
    world.mainQueue.Post([&world, state, builder = std::move(builder), parent, done = std::move(done), requestFrame] {
      // `requestFrame` is passed on unchanged: a request made in frame 10 is put back while the
      // count is 10 and can build once it reads 11.
      RunPending(world, state, builder, parent, done, requestFrame);
    });
    return;
  }
  // The parent is looked up only now, as it may have been destroyed while the request waited.
  Node* p = parent.Get();
  if (!p || p->IsDestroying()) {
    log::Error("layout '{}': its parent was destroyed before it could be built", state->key);
    state->status = LayoutHandle::Status::Failed;
    return;
  }
  Node* inst = Build(builder, state->key, p);
  if (!inst) {
    // The completion is not called for a failed build; the handle's status is how the caller
    // learns of it.
    state->status = LayoutHandle::Status::Failed;
    return;
  }
  state->instance = Ref<Node>(inst);
  // Set before the completion runs, so the handle it receives already gives the instance.
  state->status = LayoutHandle::Status::Ready;
  if (!done) return;
  // An exception from the completion stops here instead of reaching the queue; the layout stays
  // built and Ready.
  try {
    done(LayoutHandleAccess::Make(state));
  } catch (const std::exception& e) {
    log::Error("layout '{}': completion threw: {}", state->key, e.what());
  } catch (...) {
    log::Error("layout '{}': completion threw an unknown exception", state->key);
  }
}

}  // namespace

LayoutHandle LayoutRegistry::InstantiateAsync(World& world, std::string_view key, Node* parent,
                                              std::function<void(LayoutHandle)> done) const {
  auto state = std::make_shared<LayoutHandle::State>();
  state->key = std::string(key);
  state->world = &world;
  auto it = builders_.find(key);
  if (it == builders_.end()) {
    log::Error("layout '{}' is not registered", key);
    // Nothing is posted for an unknown key or a null parent: the handle comes back already Failed
    // and `done` is never called.
    state->status = LayoutHandle::Status::Failed;
    return LayoutHandle(state);
  }
  if (!parent) {
    log::Error("layout '{}': no parent to build under", key);
    state->status = LayoutHandle::Status::Failed;
    return LayoutHandle(state);
  }
  // The builder is copied now, so the registry need not outlive the request.
  world.mainQueue.Post([&world, state, builder = it->second, p = Ref<Node>(parent), done = std::move(done),
                        frame = world.time.frameCount] { RunPending(world, state, builder, p, done, frame); });
  return LayoutHandle(state);
}

// Builds within the call and returns a plain node with no handle to release it by. Null means an
// unknown key, no parent or a failed build; a builder's exception is caught in Build.
Node* LayoutRegistry::InstantiateNow(std::string_view key, Node* parent) const {
  auto it = builders_.find(key);
  if (it == builders_.end()) {
    log::Error("layout '{}' is not registered", key);
    return nullptr;
  }
  if (!parent) {
    log::Error("layout '{}': no parent to build under", key);
    return nullptr;
  }
  return Build(it->second, key, parent);
}

}  // namespace engine
