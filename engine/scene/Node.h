#pragma once
// A scene node: a name, an active flag, children it owns, components, and a rect transform.
//
// Transform model (layout units): a node sits in its parent's rectangle through anchors
// (normalised corners in the parent rect), a pivot (normalised point of its own rect) and an
// anchored position (pivot offset from the anchor reference point). Size = parent size *
// (anchorMax - anchorMin) + sizeDelta. Nodes outside any rectangle (world objects) have a zero
// parent rect, so their anchored position is simply their local position.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class World;

class Node : public Object {
 public:
  ~Node() override;

  // ---- identity and hierarchy -----------------------------------------------------------
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  World& world() const { return *world_; }
  Node* parent() const { return parent_; }
  size_t ChildCount() const { return children_.size(); }
  Node* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

  // Creates a child at the end of the sibling list.
  Node* AddChild(std::string name);
  // Moves this node under `newParent` (null: becomes a root of its world). With
  // keepWorldPlace the world position, rotation and scale are kept (as far as an affine allows).
  void SetParent(Node* newParent, bool keepWorldPlace = false);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  // Direct child by name, or a slash-separated path of child names ("Panel/okBtn").
  Node* Find(std::string_view path) const;
  // First descendant (depth-first, pre-order) with this name.
  Node* FindDeep(std::string_view name) const;
  // "Root/Child/Grandchild".
  std::string Path() const;
  bool IsDescendantOf(const Node* other) const;

  // ---- activation ----------------------------------------------------------------------
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // ---- components ----------------------------------------------------------------------
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // ---- rect transform ------------------------------------------------------------------
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchors(Vec2 min, Vec2 max);
  void SetAnchor(Vec2 both) { SetAnchors(both, both); }
  void SetPivot(Vec2 p);
  void SetAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
  void SetSizeDelta(Vec2 s);
  // Size of this node's rectangle, resolved against its parent's.
  Vec2 Size() const;
  // Sets the size by adjusting sizeDelta for the current anchors.
  void SetSize(Vec2 size);
  // Own rectangle in local units (min corner at -pivot * size).
  Rect LocalRect() const;
  // Stretches to fill the parent (anchors 0..1, zero offsets).
  void StretchToParent();

  Vec3 localPosition() const;
  void SetLocalPosition(Vec3 p);
  Vec3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 degrees) { localEuler_ = degrees; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  void SetLocalScale(float uniform) { localScale_ = {uniform, uniform, uniform}; }

  Affine LocalMatrix() const;
  // Local-to-root (layout space for canvas roots; the world root's scale included).
  Affine WorldMatrix() const;
  Vec3 WorldPosition() const { return WorldMatrix().Translation(); }
  void SetWorldPosition(Vec3 p);

  // Drawing layer id (see World::Layer); -1 inherits the parent's.
  int layer() const { return layer_; }
  int EffectiveLayer() const;
  void SetLayer(int layer) { layer_ = layer; }

  // ---- routines ------------------------------------------------------------------------
  // Owned by the node: stopped when it is deactivated or destroyed.
  RoutineHandle StartCoroutine(Task task);
  void StopCoroutine(RoutineHandle h);
  void StopAllCoroutines();

  // Marks for destruction at the end of the frame (the usual deferred destroy).
  bool IsDestroying() const { return destroying_; }

 private:
  friend class World;
  friend class Component;
  Node(World* world, std::string name);

  void AttachComponent(std::unique_ptr<Component> c);
  void UpdateActiveInHierarchy(bool parentActive);
  void ActivateComponents();
  void DeactivateComponents();
  void TearDown();  // OnDisable/OnDestroy for the subtree, children first; kills life tokens
  void NotifyRectChanged();

  World* world_;
  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  int layer_ = -1;

  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0, 0}, sizeDelta_{100, 100};
  float z_ = 0;
  Vec3 localEuler_{0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

template <typename T>
T* Node::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& ch : children_)
    if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

}  // namespace engine
