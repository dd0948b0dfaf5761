/*
 * Turns a node name or path into simulated player input and runs frames so the app can respond.
 * Taps, holds and typed text call the EventSystem directly, in layout coordinates; keys, wheel,
 * hover, right clicks and dropped files are pushed as SDL events, with pointer positions converted
 * to window coordinates. Node lookups go through Find, which reports failure as null and writes
 * the reason to `why` if given. The tree dump shares none of this and only reads the world's
 * nodes.
 */
#include "engine/testing/Driver.h"

#include <SDL.h>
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
  // Rounding keeps a quotient that lands just under a whole number from losing a frame: 0.5 s
  // gives 30 frames, while 0.005 s (0.3 of a frame) gives none.
  const long long n = std::llround(seconds / kFrame);
  for (long long i = 0; i < n; ++i) Frame();
}

Node* Driver::Find(std::string_view pathOrName, std::string* why) const {
  World& w = app_.world();
  // A slash selects path lookup, whose result is returned as it comes; the filter and tie-break
  // below apply to bare names only.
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
    // With two matches, one active and one not, the active one is returned; with none or both
    // active the name is ambiguous and the lookup fails.
    int count = 0;
    for (Node* n : all)
      if (n->activeInHierarchy()) {
        active = n;
        ++count;
      }
    if (count == 1) return active;
    if (why) {
      *why = std::to_string(all.size()) + " nodes are named '" + std::string(pathOrName) + "' (";
      // Four paths at most are listed, though the count before them is the full one.
      for (size_t i = 0; i < all.size() && i < 4; ++i) *why += (i ? ", " : "") + all[i]->Path();
      *why += "); use a path";
    }
    return nullptr;
  }
  // A sole match is returned even when inactive, so callers that need an active node check for
  // that themselves.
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
    // The hit may be the node itself, something inside it, or an ancestor that takes pointers on
    // its behalf, such as a button around a label. Anything else on top counts as covering it.
    if (&hit != n && !hit.IsDescendantOf(n) && !n->IsDescendantOf(&hit)) {
      if (why) *why = "'" + n->Path() + "' is covered by '" + hit.Path() + "'";
      return false;
    }
  }
  TapAt(p);
  return true;
}

bool Driver::Hold(std::string_view pathOrName, double seconds, std::string* why) {
  Node* n = FindActive(pathOrName, why);
  if (!n) return false;
  const Vec2 p = CenterOf(*n);
  EventSystem* es = app_.events();
  if (!es) return false;
  es->PointerDown(p, 0);
  Frame();
  // The frame after the press comes on top of `seconds`: a 0.5 s hold spans 31 frames before the
  // release.
  Advance(seconds);
  es->PointerUp(p, 0);
  Frame();
  return true;
}

void Driver::TapAt(Vec2 p) {
  if (EventSystem* es = app_.events()) {
    es->PointerDown(p, 0);
    // This frame separates press from release, so the app runs once with the pointer down.
    Frame();
    es->PointerUp(p, 0);
    Frame();
  }
}

void Driver::Type(std::string_view utf8) {
  if (EventSystem* es = app_.events()) es->TextInput(utf8);
  Frame();
}

void Driver::PressKey(int keycode, int mods) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = keycode;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(keycode);
  e.key.keysym.mod = static_cast<Uint16>(mods);
  SDL_PushEvent(&e);
  // SDL_PushEvent copies the event, so the same struct can be altered and pushed again.
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
  Frame();
}

Node* Driver::FindActive(std::string_view pathOrName, std::string* why) const {
  Node* n = Find(pathOrName, why);
  if (n && !n->activeInHierarchy()) {
    if (why) *why = "'" + n->Path() + "' is inactive";
    return nullptr;
  }
  return n;
}

bool Driver::Wheel(std::string_view pathOrName, Vec2 notches, std::string* why) {
  Node* n = FindActive(pathOrName, why);
  if (!n) return false;
  const Vec2 at = app_.LayoutToWindow(CenterOf(*n));
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // The integer fields lose fractions, so 0.4 of a notch becomes 0 here and survives only in
  // preciseX and preciseY.
  e.wheel.x = static_cast<Sint32>(std::lround(notches.x));
  e.wheel.y = static_cast<Sint32>(std::lround(notches.y));
  e.wheel.preciseX = notches.x;
  e.wheel.preciseY = notches.y;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = static_cast<Sint32>(std::lround(at.x));
  e.wheel.mouseY = static_cast<Sint32>(std::lround(at.y));
  SDL_PushEvent(&e);
  Frame();
  return true;
}

void Driver::DropFile(const std::string& path) {
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  // In SDL2 the receiver of a drop event frees the name with SDL_free, so it needs a copy from
  // SDL's allocator.
  e.drop.file = SDL_strdup(path.c_str());
  SDL_PushEvent(&e);
  Frame();
}

bool Driver::RightClick(std::string_view pathOrName, std::string* why) {
  Node* n = FindActive(pathOrName, why);
  if (!n) return false;
  const Vec2 at = app_.LayoutToWindow(CenterOf(*n));
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.state = SDL_PRESSED;
  e.button.x = static_cast<Sint32>(std::lround(at.x));
  e.button.y = static_cast<Sint32>(std::lround(at.y));
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  SDL_PushEvent(&e);
  Frame();
  return true;
}

bool Driver::Hover(std::string_view pathOrName, std::string* why) {
  Node* n = FindActive(pathOrName, why);
  if (!n) return false;
  const Vec2 at = app_.LayoutToWindow(CenterOf(*n));
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<Sint32>(std::lround(at.x));
  e.motion.y = static_cast<Sint32>(std::lround(at.y));
  SDL_PushEvent(&e);
  Frame();
  return true;
}

namespace {
// Writes a node before its children, indented two spaces per level; positions are relative to the
// parent and rounded to whole units.
void Dump(const Node& n, int depth, std::ostringstream& out) {
  out << std::string(depth * 2, ' ') << n.name() << (n.activeSelf() ? "" : " [inactive]");
  const Vec3 p = n.localPosition();
  out << " @(" << std::lround(p.x) << "," << std::lround(p.y) << ")";
  for (auto& c : n.components()) {
    const Component& comp = *c;
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; if it fails, the
    // raw type name is printed.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(comp).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string t = status == 0 && name ? name.get() : typeid(comp).name();
    // Drops the eight characters of the prefix, so engine::ui::Label would print as ui::Label.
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
