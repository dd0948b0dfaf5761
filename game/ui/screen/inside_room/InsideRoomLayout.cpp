// A room's layout, read from the room.json the content build writes beside its pictures: the
// holders' places and sizes in the picture (centre-based, y up, design units), their drawing
// order, the spots of the dirt and the pieces' names.
#include <algorithm>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/ads/native/NativeAdLayouts.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/screen/inside_room/InsideRoom.h"

namespace CoreUI {

namespace {

using engine::Node;
using engine::Vec2;
using json = nlohmann::json;

// A missing key, a value that is not a number and a j that is not an object all give 0 instead of
// throwing, so a damaged box ends up with no size or at the centre.
float Num(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : 0.0f;
}

// A picture holder at a box of room.json; transparent until its picture arrives.
Node* Box(Node* parent, const std::string& name, const json& box) {
  Node* n = parent->AddChild(name);
  n->SetSizeDelta({Num(box, "w"), Num(box, "h")});
  n->SetAnchoredPosition({Num(box, "x"), Num(box, "y")});
  auto* img = n->AddComponent<engine::Image>();
  img->color = engine::Color::White().WithAlpha(0);
  // Pictures let the pointer through, so a drag that starts on furniture still reaches the clear
  // surface behind it.
  img->raycastTarget = false;
  return n;
}

// A holder whose children carry the pictures (the wall's parts, the repeated piece).
Node* Group(Node* parent, const std::string& name) {
  Node* n = parent->AddChild(name);
  n->SetSizeDelta({0, 0});
  return n;
}

// Builds one particle system for each picture and registers it in ps. Nothing plays by itself:
// playOnEnable is off and the node starts inactive, waiting for InsideRoom::ShowGlitterVFX.
ListVFXController* Glitter(Node* parent) {
  Node* n = parent->AddChild("glitterVFX");
  auto* vfx = n->AddComponent<ListVFXController>();
  const char* pictures[] = {"UI/sparkle.png", "UI/star.png"};
  for (const char* pic : pictures) {
    Node* sys = n->AddChild(std::string("glitter ") + pic);
    auto* ps = sys->AddComponent<engine::ParticleSystem>();
    ps->playOnEnable = false;
    ps->looping = false;
    ps->duration = 0.6f;
    // Over the 0.6 seconds this adds about 12 particles to the burst of 18, about 30 in each
    // system and below the cap of 50.
    ps->rate = 20;
    ps->bursts = {{0, 18}};
    ps->maxParticles = 50;
    ps->lifetime = {0.8f, 1.4f};
    ps->startSpeed = {120, 420};
    ps->startSize = {30, 70};
    ps->startRotation = {0, 360};
    ps->angularVelocity = {-180, 180};
    ps->gravity = {0, -200};
    ps->drag = 1.2f;
    ps->shape.kind = engine::EmitterShape::Kind::Circle;
    ps->shape.radius = 120;
    ps->startColor = {engine::Color::FromHex("#FFF1B8"), engine::Color::FromHex("#FFFFFF")};
    ps->sprite = kit::Picture(parent->world(), pic);
    vfx->ps.push_back(ps);
  }
  n->SetActive(false);
  return vfx;
}

// Both failures return an empty object and not null, so the contains checks in BuildInsideRoom
// simply find nothing and the room is still built.
json ReadLayout(engine::World& world, int roomId) {
  const std::string path = RoomRules::LayoutPath(roomId);
  auto* data = world.Get<engine::DataFolder>();
  auto text = data ? data->ReadText(path) : std::nullopt;
  if (!text) {
    engine::log::Error("{} is missing or unreadable; room {} shows bare, without its pieces", path, roomId);
    return json::object();
  }
  // The false turns exceptions off: broken text gives a discarded value, which the is_object test
  // below rejects.
  json j = json::parse(*text, nullptr, false);
  if (!j.is_object() || !j.contains("pieces") || !j["pieces"].is_array()) {
    engine::log::Error("{} is not a room layout; room {} shows bare, without its pieces", path, roomId);
    return json::object();
  }
  return j;
}

}  // namespace

// Builds the tree inactive and without room pictures; InsideRoom::SetData loads them and switches
// the room on. The order in which children are added to content is the drawing order: scenery,
// wall dirt, floor dirt, pieces by depth with the clutter among them, and the glitter on top.
Node* BuildInsideRoom(Node* parent, int roomId) {
  Node* root = parent->AddChild("InsideRoom");
  root->StretchToParent();
  root->SetActive(false);
  auto* room = root->AddComponent<InsideRoom>();
  room->id = roomId;
  engine::World& world = root->world();
  const json layout = ReadLayout(world, roomId);

  // The drag surface: the whole screen, clear.
  Node* scrollNode = root->AddChild("scroll");
  scrollNode->StretchToParent();
  // This Image is there only to catch drags; it stays invisible but remains a raycast target.
  auto* catcher = scrollNode->AddComponent<engine::Image>();
  catcher->color = engine::Color::White().WithAlpha(0);
  catcher->raycastTarget = true;
  Node* content = scrollNode->AddChild("content");
  content->SetSizeDelta({RoomRules::MAX_WIDTH, RoomRules::ROOM_HEIGHT});
  auto* scroll = scrollNode->AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  scroll->clipToViewport = false;  // the room covers the screen: nothing to clip
  room->scroll = scroll;
  room->content = content;

  Node* scen = content->AddChild("scenery");
  scen->StretchToParent();
  for (int i = 0; i < RoomRules::SCENERY_TILES; ++i) {
    // Neighbouring strips share an edge, since one ends at the TileEdge where the next begins, so
    // no gap opens between them.
    const float x0 = static_cast<float>(RoomRules::TileEdge(i)), x1 = static_cast<float>(RoomRules::TileEdge(i + 1));
    // Turns edges measured from the left into a centre-based x. In a room 4,250 wide, a strip from
    // 0 to 850 gets 425 - 2125 = -1700.
    json box = {{"x", (x0 + x1) * 0.5f - RoomRules::MAX_WIDTH * 0.5f}, {"y", 0}, {"w", x1 - x0},
                {"h", RoomRules::ROOM_HEIGHT}};
    room->scenery.push_back(Box(scen, "tile " + std::to_string(i), box)->GetComponent<engine::Image>());
  }

  // The node's name is more than a label: InsideRoom::SetData builds the picture path from it. The
  // cast to int gives "wall_0" where a float would print decimals, and a missing "pic" counts as
  // 0.
  auto spots = [&](const char* key, const char* prefix) {
    // The group is made even when the layout has no such key, so the room's reference to it is
    // always set.
    Node* g = Group(content, key);
    if (layout.contains(key) && layout[key].is_array())
      for (const json& s : layout[key])
        Box(g, std::string(prefix) + std::to_string(static_cast<int>(Num(s, "pic"))), s);
    return g;
  };
  room->dirtyWall = spots("dirtyWall", "wall_");
  room->dirtyFloor = spots("dirtyFloor", "floor_");

  // The holders, drawn by depth; the clutter just under the standing furniture.
  struct Entry {
    int piece;
    float depth;
    // Points into layout, which is not changed and outlives the entries.
    const json* j;
  };
  std::vector<Entry> entries;
  if (layout.contains("pieces"))
    for (const json& p : layout["pieces"]) {
      const int n = static_cast<int>(Num(p, "piece"));
      // An entry without a usable number reads as piece 0 and is dropped here, which keeps the
      // index piece - 1 valid further down.
      if (n >= 1 && n <= RoomRules::PIECES) entries.push_back({n, Num(p, "depth"), &p});
    }
  // A stable sort keeps pieces of equal depth in the order of the file.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.depth < b.depth; });

  room->items.assign(RoomRules::PIECES, {});
  room->itemNames.assign(RoomRules::PIECES, {});
  constexpr float kClutterDepth = 29;
  bool clutterPlaced = false;
  auto placeClutter = [&] {
    // Called for each piece above the clutter's depth and once more after the loop, but the
    // clutter may be built only once.
    if (clutterPlaced) return;
    clutterPlaced = true;
    Node* g = Group(content, "dirtyItem");
    if (layout.contains("dirtyItem")) Box(g, "item", layout["dirtyItem"]);
    room->dirtyItem = g;
  };
  for (const Entry& e : entries) {
    // Strictly greater: a piece at depth 29 is drawn under the clutter, one at 30 over it.
    if (e.depth > kClutterDepth) placeClutter();
    const json& p = *e.j;
    const std::string name = "Piece " + std::to_string(e.piece);
    Node* holder = nullptr;
    // SetItemData gives out the letters a to d by child position, so the parts have to be added in
    // this order.
    if (e.piece == 2 && p.contains("parts")) {
      holder = Group(content, name);
      const json& parts = p["parts"];
      if (parts.contains("a")) Box(holder, "a", parts["a"]);
      if (parts.contains("b")) Box(holder, "b", parts["b"]);
      // Added even when it stays empty, so that part d does not move up into its place.
      Node* c = Group(holder, "c");
      if (parts.contains("c") && parts["c"].is_array())
        for (size_t i = 0; i < parts["c"].size(); ++i) Box(c, "c" + std::to_string(i), parts["c"][i]);
      if (parts.contains("d")) Box(holder, "d", parts["d"]);
    } else if (e.piece == RoomRules::PIECES && p.contains("children") && p["children"].is_array()) {
      holder = Group(content, name);
      // The copies sit in a group at the origin, so their x can be read directly as a content
      // position when the room pans to this piece.
      for (size_t i = 0; i < p["children"].size(); ++i) Box(holder, "copy " + std::to_string(i), p["children"][i]);
    } else {
      holder = Box(content, name, p);
    }
    holder->SetActive(false);
    // If a piece number appears twice, the one built last is kept here and the earlier holder
    // stays hidden.
    room->items[e.piece - 1] = holder;
    if (p.contains("name") && p["name"].is_string()) room->itemNames[e.piece - 1] = p["name"].get<std::string>();
  }
  // Covers rooms in which no piece lies deeper than the clutter.
  placeClutter();
  // A layout that lacks a piece still has its holder, empty, so every piece number is safe.
  for (int i = 0; i < RoomRules::PIECES; ++i) {
    if (room->items[i]) continue;
    Node* n = Group(content, "Piece " + std::to_string(i + 1));
    n->SetActive(false);
    room->items[i] = n;
  }
  room->glitterVFX = Glitter(content);

  // A child of the root and not of the content, so the ad neither pans nor scales with the room.
  Node* ad = kit::Child(root, "immersiveAd", {600, 160}, {0, -330});
  ad->SetAnchors({0.5f, 1}, {0.5f, 1});
  ad->SetActive(false);
  NativeAds::BuildImmersiveAdView(ad, "inside_room");
  room->immersiveAd = ad;
  return root;
}

}  // namespace CoreUI
