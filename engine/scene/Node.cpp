/*
 * Builds and changes the node tree and turns those changes into component callbacks. Three flags
 * per component drive this: awoken_ and started_ mark steps done once, while enabledCalled_ pairs
 * OnEnable with OnDisable. Activity flows from parent to child through UpdateActiveInHierarchy,
 * and teardown runs the other way, children first. The rect half stores only anchors, pivot,
 * offset and size delta, and derives sizes and matrices from the parent chain on request.
 * Callbacks can change the tree or the flags while these methods run, so state is set before a
 * callback and read again after it.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

// ---- Component ---------------------------------------------------------------------------

World& Component::world() const { return node_->world(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy(); }

// enabled_ is the wish and enabledCalled_ records whether OnEnable was delivered. On an inactive
// node only the wish changes, and ActivateComponents acts on it later. Routines are not stopped
// here; that happens when the node goes inactive.
void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!node_ || !node_->activeInHierarchy() || node_->destroying_) return;
  if (on && !enabledCalled_) {
    // Set before the call, so a SetEnabled(false) made inside OnEnable still gets its OnDisable.
    enabledCalled_ = true;
    OnEnable();
    if (!started_) node_->world().NoteStartPending(this);
  } else if (!on && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Task task) {
  if (!node_ || !node_->activeInHierarchy()) {
    log::Warn("routine not started: '{}' is inactive", node_ ? node_->Path() : std::string("?"));
    return {};
  }
  // The component is the owner key that StopOwnedBy looks for, so its routines can be stopped
  // apart from those the node started itself.
  return node_->world().scheduler.Start(std::move(task), this, LifeToken(), node_->Path());
}

void Component::StopCoroutine(RoutineHandle h) {
  if (node_) node_->world().scheduler.Stop(h);
}

void Component::StopAllCoroutines() {
  if (node_) node_->world().scheduler.StopOwnedBy(this);
}

// ---- Node --------------------------------------------------------------------------------

Node::Node(World* world, std::string name) : world_(world), name_(std::move(name)) {}

// Runs no callbacks: TearDown must have been called before a node is freed, or its components miss
// OnDisable and OnDestroy.
Node::~Node() = default;

Node* Node::AddChild(std::string name) {
  auto child = std::unique_ptr<Node>(new Node(world_, std::move(name)));
  Node* raw = child.get();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  raw->UpdateActiveInHierarchy(activeInHierarchy_);
  return raw;
}

// The component is linked and stored before Awake, so Awake can use its node and be found by
// GetComponent. On an inactive node nothing is called yet; ActivateComponents delivers Awake at
// the first activation.
void Node::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->node_ = this;
  components_.push_back(std::move(c));
  if (activeInHierarchy_ && !destroying_) {
    raw->awoken_ = true;
    raw->Awake();
    // Awake may have disabled the component or deactivated the node, so both are read again.
    if (raw->enabled_ && activeInHierarchy_ && !raw->enabledCalled_) {
      raw->enabledCalled_ = true;
      raw->OnEnable();
      world_->NoteStartPending(raw);
    }
  }
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root has no parent flag to inherit, so being listed in the world's roots counts as an active
  // parent.
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : world_->roots_.end() !=
                                        std::find_if(world_->roots_.begin(), world_->roots_.end(),
                                                     [this](auto& r) { return r.get() == this; }));
}

// Children depend on this node only through its flag, so an unchanged flag ends the walk: toggling
// a node under an inactive parent touches nothing below it. A node marked destroying_ can't become
// active again.
void Node::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_ && !destroying_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) ActivateComponents();
  else DeactivateComponents();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(now);
}

void Node::ActivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
      // The components left over are picked up by the next activation, as their flags are still
      // unset.
      if (!activeInHierarchy_) return;  // Awake deactivated us
    }
    if (c->enabled_ && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->OnEnable();
      if (!c->started_) world_->NoteStartPending(c);
      if (!activeInHierarchy_) return;
    }
  }
}

// Routines stop before OnDisable runs, and OnDisable goes only to components that had OnEnable.
void Node::DeactivateComponents() {
  world_->scheduler.StopOwnedBy(this);
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    world_->scheduler.StopOwnedBy(c);
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
}

// Frees no memory; the caller drops the owning pointer afterwards.
void Node::TearDown() {
  for (auto& ch : children_) ch->TearDown();
  if (activeInHierarchy_) {
    // Cleared first, so a routine started from OnDisable is refused.
    activeInHierarchy_ = false;
    DeactivateComponents();
  } else {
    world_->scheduler.StopOwnedBy(this);
    for (auto& c : components_) world_->scheduler.StopOwnedBy(c.get());
  }
  for (auto& c : components_) {
    // A component that never had Awake gets no OnDestroy either. A standard exception is logged so
    // the rest of the subtree is still torn down.
    if (c->awoken_) {
      try {
        c->OnDestroy();
      } catch (const std::exception& e) {
        log::Error("OnDestroy of '{}' threw: {}", Path(), e.what());
      }
    }
    // Killed after OnDestroy, so a Ref to the component still resolves inside its own handler.
    c->Kill();
  }
  Kill();
}

void Node::SetParent(Node* newParent, bool keepWorldPlace) {
  // Null passes even for a root, which then moves to the end of the root list.
  if (newParent == parent_ && newParent) return;
  if (newParent && (newParent == this || newParent->IsDescendantOf(this))) {
    log::Error("SetParent: '{}' cannot go under its own descendant", Path());
    return;
  }
  Affine worldBefore;
  // Must be read before the move, while the old parent chain is still in place.
  if (keepWorldPlace) worldBefore = WorldMatrix();

  std::unique_ptr<Node> self;
  auto& fromList = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find_if(fromList.begin(), fromList.end(), [this](auto& p) { return p.get() == this; });
  if (it == fromList.end()) return;
  self = std::move(*it);
  fromList.erase(it);

  parent_ = newParent;
  auto& toList = newParent ? newParent->children_ : world_->roots_;
  toList.push_back(std::move(self));

  if (keepWorldPlace) {
    const Affine parentWorld = newParent ? newParent->WorldMatrix() : Affine::Identity();
    bool ok = false;
    // Solves parentWorld * local = worldBefore. If the parent's matrix has no inverse, as with a
    // zero scale, the local values stay as they were.
    const Affine local = parentWorld.Inverse(&ok) * worldBefore;
    if (ok) {
      SetLocalPosition(local.Translation());
      // Decompose scale and z rotation from the 2D part; good for the usual UI re-parenting.
      const float sx = std::sqrt(local.m[0][0] * local.m[0][0] + local.m[1][0] * local.m[1][0]);
      const float sy = std::sqrt(local.m[0][1] * local.m[0][1] + local.m[1][1] * local.m[1][1]);
      // A negative determinant means a mirrored matrix, and the flip is put on y. For m = diag(-1,
      // 1), sx and sy are 1, det is -1 and rz is 180, giving scale (1, -1) turned by 180 degrees,
      // which is the same matrix.
      const float det = local.m[0][0] * local.m[1][1] - local.m[0][1] * local.m[1][0];
      const float rz = std::atan2(local.m[1][0], local.m[0][0]) / kDeg2Rad;
      localScale_ = {sx, det < 0 ? -sy : sy, localScale_.z};
      localEuler_ = {localEuler_.x, localEuler_.y, rz};
    }
  }
  UpdateActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
}

int Node::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void Node::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  const int from = SiblingIndex();
  if (from < 0) return;
  // The index is the final position, counted after removal: moving A to 2 in A B C D gives B C A
  // D.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (index == from) return;
  auto self = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(self));
}

// Relies on the clamp in SetSiblingIndex.
void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// Takes the first child matching each part and doesn't back up to try a later sibling of the same
// name. An empty path gives null, not this node.
Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name_ == part) {
        next = ch.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(cur == this ? nullptr : cur);
}

Node* Node::FindDeep(std::string_view name) const {
  for (auto& ch : children_) {
    if (ch->name_ == name) return ch.get();
    if (Node* n = ch->FindDeep(name)) return n;
  }
  return nullptr;
}

std::string Node::Path() const {
  std::string p = name_;
  for (const Node* n = parent_; n; n = n->parent_) p = n->name_ + "/" + p;
  return p;
}

bool Node::IsDescendantOf(const Node* other) const {
  for (const Node* n = parent_; n; n = n->parent_)
    if (n == other) return true;
  return false;
}

// ---- rect transform ----------------------------------------------------------------------

void Node::SetAnchors(Vec2 min, Vec2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  NotifyRectChanged();
}

// Size() doesn't use the pivot, so no OnRectChanged is sent.
void Node::SetPivot(Vec2 p) { pivot_ = p; }

void Node::SetSizeDelta(Vec2 s) {
  // Stops an OnRectChanged handler that sets the same size again from recursing.
  if (s == sizeDelta_) return;
  sizeDelta_ = s;
  NotifyRectChanged();
}

// With a parent 400 wide, anchors 0..1 and a delta of -20 give 380; equal anchors give the delta
// alone.
Vec2 Node::Size() const {
  const Vec2 ps = parent_ ? parent_->Size() : Vec2{0, 0};
  return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

void Node::SetSize(Vec2 size) {
  const Vec2 ps = parent_ ? parent_->Size() : Vec2{0, 0};
  SetSizeDelta({size.x - ps.x * (anchorMax_.x - anchorMin_.x), size.y - ps.y * (anchorMax_.y - anchorMin_.y)});
}

Rect Node::LocalRect() const {
  const Vec2 s = Size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void Node::StretchToParent() {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  anchoredPosition_ = {0, 0};
  sizeDelta_ = {0, 0};
  NotifyRectChanged();
}

// Reaches this node's components and the direct parent's, not those of descendants.
void Node::NotifyRectChanged() {
  for (auto& c : components_) c->OnRectChanged();
  if (parent_)
    for (auto& c : parent_->components_) c->OnRectChanged();
}

Vec3 Node::localPosition() const {
  if (!parent_) return {anchoredPosition_, z_};
  const Rect pr = parent_->LocalRect();
  // The anchor reference point is the pivot's place within the anchor span. In a parent 400 wide
  // with pivot 0.5, anchors at 0 and an offset of 30 give x = -200 + 0 + 30 = -170.
  const Vec2 ref{Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
  return {pr.x + pr.w * ref.x + anchoredPosition_.x, pr.y + pr.h * ref.y + anchoredPosition_.y, z_};
}

// Inverse of localPosition(): anchors and pivot stay, and the offset absorbs the difference.
void Node::SetLocalPosition(Vec3 p) {
  z_ = p.z;
  if (!parent_) {
    anchoredPosition_ = p.xy();
    return;
  }
  const Rect pr = parent_->LocalRect();
  const Vec2 ref{Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
  anchoredPosition_ = {p.x - (pr.x + pr.w * ref.x), p.y - (pr.y + pr.h * ref.y)};
}

Affine Node::LocalMatrix() const { return Affine::TRS(localPosition(), localEuler_, localScale_); }

// Nothing is cached, so each call walks to the root, and its cost grows with depth.
Affine Node::WorldMatrix() const {
  Affine m = LocalMatrix();
  for (const Node* n = parent_; n; n = n->parent_) m = n->LocalMatrix() * m;
  return m;
}

void Node::SetWorldPosition(Vec3 p) {
  if (!parent_) {
    SetLocalPosition(p);
    return;
  }
  bool ok = false;
  const Affine inv = parent_->WorldMatrix().Inverse(&ok);
  // Without an inverse for the parent's matrix the node stays where it is.
  if (ok) SetLocalPosition(inv.TransformPoint(p));
}

// The nearest node that sets a layer wins, starting with this one.
int Node::EffectiveLayer() const {
  for (const Node* n = this; n; n = n->parent_)
    if (n->layer_ >= 0) return n->layer_;
  return 0;
}

// ---- routines ----------------------------------------------------------------------------

RoutineHandle Node::StartCoroutine(Task task) {
  if (!activeInHierarchy_) {
    log::Warn("routine not started: '{}' is inactive", Path());
    return {};
  }
  return world_->scheduler.Start(std::move(task), this, LifeToken(), Path());
}

void Node::StopCoroutine(RoutineHandle h) { world_->scheduler.Stop(h); }
void Node::StopAllCoroutines() { world_->scheduler.StopOwnedBy(this); }

}  // namespace engine
