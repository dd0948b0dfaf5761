#pragma once
// Layouts by key: every screen, popup or prefab-like object is built by a C++ builder function
// registered under a string key in one registry, and instantiated under a parent on a later
// frame. A LayoutHandle owns its instance: releasing it destroys the instance, after which every
// Ref to it reads empty.
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Object.h"

namespace engine {

class World;

// Builds the layout's node tree under `parent` and returns the instance's root node.
using LayoutBuilder = std::function<Node*(Node* parent)>;

class LayoutHandle {
 public:
  enum class Status { Empty, Pending, Ready, Failed, Released };

  LayoutHandle() = default;

  // Pending, or ready with its instance still alive.
  bool IsValid() const;
  bool IsDone() const { return status() == Status::Ready || status() == Status::Failed; }
  Status status() const;
  const std::string& Key() const;
  // The instance's root once ready; null before, after a failure and after release.
  Node* Instance() const;
  template <typename T>
  T* GetComponent() const {
    Node* n = Instance();
    return n ? n->GetComponent<T>() : nullptr;
  }

  // Destroys the instance at the end of the frame (the usual deferred destroy, safe from inside
  // the instance's own handlers); its Refs read empty from then on. A pending instantiation is
  // called off: nothing is built and its callback never runs. The handle, and every copy of
  // it, is invalid at once.
  void Release();
  // Destroys the instance now: its Refs read empty when this returns. Not from inside a
  // callback of the instance itself (the code running would be destroyed under it).
  void ReleaseNow();

  bool operator==(const LayoutHandle& o) const { return state_ == o.state_; }

  struct State;  // shared by the copies of one handle

 private:
  friend class LayoutRegistry;
  friend struct LayoutHandleAccess;
  explicit LayoutHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

class LayoutRegistry {
 public:
  // False, with a log line, for an empty key, an empty builder or a key already taken.
  bool Register(std::string key, LayoutBuilder builder);
  // The one table of a program: {{"homeScr", BuildHomeScreen}, ...}. Returns how many went in.
  int RegisterAll(std::initializer_list<std::pair<std::string, LayoutBuilder>> table);
  bool Contains(std::string_view key) const;
  std::vector<std::string> Keys() const;  // sorted
  size_t Size() const { return builders_.size(); }

  // Builds under `parent` on a later frame (the next one), then calls `done` with the ready
  // handle. An unknown key, a missing parent or a failing builder logs, builds nothing and
  // does not call `done`; the returned handle then reads Failed (at once for an unknown key).
  LayoutHandle InstantiateAsync(World& world, std::string_view key, Node* parent,
                                std::function<void(LayoutHandle)> done = {}) const;
  // Builds now (tools, tests); null with a log line on failure.
  Node* InstantiateNow(std::string_view key, Node* parent) const;

 private:
  std::map<std::string, LayoutBuilder, std::less<>> builders_;
};

}  // namespace engine
