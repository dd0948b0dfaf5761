#pragma once
// Behaviour attached to a node. The lifecycle follows the usual engine order:
// Awake (once, when first active) -> OnEnable -> Start (before its first Update) -> Update /
// LateUpdate each frame while enabled and active -> OnDisable -> OnDestroy.
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class Node;
class World;
struct DrawContext;
struct RaycastContext;

class Component : public Object {
 public:
  ~Component() override = default;

  Node& node() const { return *node_; }
  bool HasNode() const { return node_ != nullptr; }
  World& world() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on a node active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Routines owned by this component: they stop when its node is deactivated or either is
  // destroyed (disabling the component alone does not stop them).
  RoutineHandle StartCoroutine(Task task);
  void StopCoroutine(RoutineHandle h);
  void StopAllCoroutines();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // A child's or own rectangle changed size (layout groups and stretch children react).
  virtual void OnRectChanged() {}

 public:
  // Drawing hooks, called during traversal in tree order. Push runs before the node's own draw
  // and its children, Pop after them: a group can change alpha or clipping for its subtree.
  virtual void OnDraw(DrawContext&) {}
  virtual void OnPushDraw(DrawContext&) {}
  virtual void OnPopDraw(DrawContext&) {}
  // Raycast hooks: whether this component is a pointer target at a layout-space point, and
  // whether it blocks raycasts to its subtree.
  virtual bool IsRaycastTarget() const { return false; }
  virtual bool RaycastHit(Vec2 /*layoutPoint*/) const { return false; }
  virtual void OnPushRaycast(RaycastContext&) {}
  virtual void OnPopRaycast(RaycastContext&) {}
  // What a component does to its whole subtree's widgets: turns their interaction off, or
  // multiplies their alpha. Asked of every ancestor by every widget every frame, so a virtual
  // answer rather than a search by type.
  virtual bool BlocksSubtreeInteraction() const { return false; }
  virtual float SubtreeAlpha() const { return 1; }

 private:
  friend class Node;
  friend class World;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
};

}  // namespace engine
