#include "engine/testing/Driver.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "engine/ui/EventSystem.h"

namespace engine::testing {

void Driver::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

void Driver::Advance(double seconds) {
  const long long n = std::llround(seconds / kFrame);
  for (long long i = 0; i < n; ++i) Frame();
}

Node* Driver::Find(std::string_view pathOrName, std::string* why) const {
  World& w = app_.world();
  if (pathOrName.find('/') != std::string_view::npos) {
    Node* n = w.Find(pathOrName);
    if (!n && why) *why = "no node at path '" + std::string(pathOrName) + "'";
    return n;
  }
  auto all = w.FindAll(pathOrName);
  // Nodes on their way out do not count.
  std::erase_if(all, [](Node* n) { return n->IsDestroying(); });
  if (all.empty()) {
    if (why) *why = "no node named '" + std::string(pathOrName) + "'";
    return nullptr;
  }
  if (all.size() > 1) {
    // Several with the name: the one active node wins when there is exactly one.
    Node* active = nullptr;
    int count = 0;
    for (Node* n : all)
      if (n->activeInHierarchy()) {
        active = n;
        ++count;
      }
    if (count == 1) return active;
    if (why) {
      *why = std::to_string(all.size()) + " nodes are named '" + std::string(pathOrName) + "' (";
      for (size_t i = 0; i < all.size() && i < 4; ++i) *why += (i ? ", " : "") + all[i]->Path();
      *why += "); use a path";
    }
    return nullptr;
  }
  return all.front();
}

Vec2 Driver::CenterOf(const Node& node) const {
  const Rect r = node.LocalRect();
  return node.WorldMatrix().TransformPoint2(r.Center());
}

bool Driver::Tap(std::string_view pathOrName, std::string* why) {
  Node* n = Find(pathOrName, why);
  if (!n) return false;
  if (!n->activeInHierarchy()) {
    if (why) *why = "'" + n->Path() + "' is inactive";
    return false;
  }
  const Vec2 p = CenterOf(*n);
  if (EventSystem* es = app_.events()) {
    Component* top = es->TopmostTarget(p);
    if (!top) {
      if (why) *why = "nothing under '" + n->Path() + "' receives pointers";
      return false;
    }
    Node& hit = top->node();
    if (&hit != n && !hit.IsDescendantOf(n) && !n->IsDescendantOf(&hit)) {
      if (why) *why = "'" + n->Path() + "' is covered by '" + hit.Path() + "'";
      return false;
    }
  }
  TapAt(p);
  return true;
}

void Driver::TapAt(Vec2 p) {
  if (EventSystem* es = app_.events()) {
    es->PointerDown(p, 0);
    Frame();
    es->PointerUp(p, 0);
    Frame();
  }
}

void Driver::Type(std::string_view utf8) {
  if (EventSystem* es = app_.events()) es->TextInput(utf8);
  Frame();
}

namespace {
void Dump(const Node& n, int depth, std::ostringstream& out) {
  out << std::string(depth * 2, ' ') << n.name() << (n.activeSelf() ? "" : " [inactive]");
  const Vec3 p = n.localPosition();
  out << " @(" << std::lround(p.x) << "," << std::lround(p.y) << ")";
  for (auto& c : n.components()) {
    const Component& comp = *c;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(comp).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string t = status == 0 && name ? name.get() : typeid(comp).name();
    if (t.rfind("engine::", 0) == 0) t = t.substr(8);
    out << " <" << t << ">";
  }
  out << "\n";
  for (auto& ch : n.children()) Dump(*ch, depth + 1, out);
}
}  // namespace

std::string Driver::DumpTree() const {
  std::ostringstream out;
  for (auto& r : app_.world().roots()) Dump(*r, 0, out);
  return out.str();
}

}  // namespace engine::testing
