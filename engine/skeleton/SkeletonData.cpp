/*
 * Builds the shared skeleton description, either by hand through the Add methods or from JSON
 * through SkeletonLoader, which ends in the same methods. LoadFile and Parse both pass parsed JSON
 * to Build, which runs the loader. Bones, slots, skins and animations are read in that order,
 * because each refers by name to things read earlier, and the names become indices on the way in.
 * Broken entries are mostly logged and skipped, while invalid JSON or a skeleton without a
 * readable bone gives null.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Beyond any coordinate, time or scale a skeleton holds; larger numbers are damage.
constexpr double kLargestNumber = 1e7;
}  // namespace

using nlohmann::json;

// ---- building by hand ------------------------------------------------------------------

int SkeletonData::AddBone(BoneData bone, std::string_view parent) {
  // Names are the keys of boneIndex_, so an empty or repeated one is refused before anything is
  // stored.
  if (bone.name.empty() || boneIndex_.count(bone.name)) {
    log::Error("skeleton {}: bone '{}' is unnamed or defined twice; skipped", source, bone.name);
    return -1;
  }
  // The parent comes from the argument alone; whatever the caller left in the field is dropped. An
  // empty argument makes a root bone.
  bone.parent = -1;
  if (!parent.empty()) {
    // Searching only the bones added so far guarantees that a parent's index is lower than its
    // child's. Skeleton::UpdateWorldTransform depends on this, as it computes all world matrices
    // in one forward pass.
    bone.parent = FindBoneIndex(parent);
    if (bone.parent < 0) {
      log::Error("skeleton {}: bone '{}' names parent '{}', which is not defined before it; skipped", source,
                 bone.name, parent);
      return -1;
    }
  }
  bone.index = static_cast<int>(bones.size());
  // The map entry is made first because the push_back below moves the name away.
  boneIndex_.emplace(bone.name, bone.index);
  bones.push_back(std::move(bone));
  return bones.back().index;
}

// The bone must have been added already. On failure the result is -1 and neither the list nor the
// index map has changed.
int SkeletonData::AddSlot(SlotData slot, std::string_view bone, std::string_view setupAttachment) {
  if (slot.name.empty() || slotIndex_.count(slot.name)) {
    log::Error("skeleton {}: slot '{}' is unnamed or defined twice; skipped", source, slot.name);
    return -1;
  }
  slot.bone = FindBoneIndex(bone);
  if (slot.bone < 0) {
    log::Error("skeleton {}: slot '{}' is on unknown bone '{}'; skipped", source, slot.name, bone);
    return -1;
  }
  // Only the name is recorded, so the attachment need not exist yet; it is looked up through the
  // skins when a Skeleton resolves its slots.
  slot.attachment = setupAttachment.empty() ? skel::kNoName : skel::InternName(setupAttachment);
  // The index is also the slot's place in the setup draw order, so the order of AddSlot calls
  // decides what is drawn on top.
  slot.index = static_cast<int>(slots.size());
  slotIndex_.emplace(slot.name, slot.index);
  slots.push_back(std::move(slot));
  return slots.back().index;
}

// The data owns the attachment and skins only point at it, so its address has to stay the same
// while more are added.
Attachment* SkeletonData::NewAttachment(Attachment a) {
  attachments_.push_back(std::move(a));
  return &attachments_.back();
}

// Asking for an existing name returns that skin, which lets a second definition add to the first.
// Each skin is allocated on its own, so the pointers handed out survive growth of the list.
Skin* SkeletonData::AddSkin(std::string skinName) {
  if (auto it = skinIndex_.find(skinName); it != skinIndex_.end()) return skins[static_cast<size_t>(it->second)].get();
  skinIndex_.emplace(skinName, static_cast<int>(skins.size()));
  skins.push_back(std::make_unique<Skin>(std::move(skinName)));
  // The skin with this exact name becomes the fallback that Skeleton::GetAttachment searches after
  // the active skin.
  if (skins.back()->name() == "default") defaultSkin = skins.back().get();
  return skins.back().get();
}

// Finish receives the bone and slot counts, so add all bones and slots before any animation.
const Animation* SkeletonData::AddAnimation(Animation a) {
  a.Finish(static_cast<int>(bones.size()), static_cast<int>(slots.size()));
  if (auto it = animationIndex_.find(a.name); it != animationIndex_.end()) {
    // A repeated name replaces the animation in place: its index stays, and a pointer obtained
    // earlier for this name now sees the new content.
    animations[static_cast<size_t>(it->second)] = std::move(a);
    return &animations[static_cast<size_t>(it->second)];
  }
  animationIndex_.emplace(a.name, static_cast<int>(animations.size()));
  animations.push_back(std::move(a));
  return &animations.back();
}

// ---- reading files ---------------------------------------------------------------------

class SkeletonLoader {
 public:
  // Borrows both arguments for the length of the load. A null atlas is allowed and means
  // attachments get no region or texture.
  SkeletonLoader(SkeletonData& d, const AtlasData* atlas) : d_(d), atlas_(atlas) {}

  bool Load(const json& root) {
    if (!root.is_object()) return Fail("the file is not a JSON object");
    // A missing or non-string name is not an error; Build then derives one from the source.
    if (auto it = root.find("name"); it != root.end() && it->is_string()) d_.name = it->get<std::string>();
    // contains() has to come first, because operator[] on a const json object must not be given a
    // missing key.
    if (!root.contains("bones") || !root["bones"].is_array() || root["bones"].empty())
      return Fail("\"bones\" must be a non-empty array");
    for (const json& b : root["bones"]) Bone(b);
    // The array can be non-empty and still yield nothing, when each entry was refused.
    if (d_.bones.empty()) return Fail("no bone could be read");
    if (const json* slots = Array(root, "slots"))
      for (const json& s : *slots) Slot(s);
    if (const json* skins = Array(root, "skins"))
      for (const json& s : *skins) Skin(s);
    if (auto it = root.find("animations"); it != root.end()) {
      if (!it->is_object()) Warn("\"animations\" is not an object; no animations read");
      else
        for (auto a = it->begin(); a != it->end(); ++a) AnimationEntry(a.key(), a.value());
    }
    // Runs last because it compares the skins with the names asked for by all slots and
    // animations.
    CheckUnreachable();
    return true;
  }

 private:
  bool Fail(std::string_view why) {
    log::Error("skeleton {}: {}", d_.source, why);
    return false;
  }
  template <typename... Args>
  void Warn(fmt::format_string<Args...> f, Args&&... args) {
    // The message is formatted first and passed as an argument, so braces inside a name from the
    // file are not taken for placeholders.
    log::Warn("skeleton {}: {}", d_.source, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  void Error(fmt::format_string<Args...> f, Args&&... args) {
    log::Error("skeleton {}: {}", d_.source, fmt::format(f, std::forward<Args>(args)...));
  }

  // A missing key is silent, since these sections are optional, while a wrong type is logged; both
  // give null. The pointer aims into `o` and is valid only as long as that is.
  const json* Array(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return nullptr;
    if (!it->is_array()) {
      Warn("\"{}\" is not an array; ignored", key);
      return nullptr;
    }
    return &*it;
  }
  // Missing and null both mean the default, without a message. `where` names the place in the file
  // for the log.
  float Num(const json& o, const char* key, float def, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return def;
    if (!it->is_number()) {
      Warn("{}: \"{}\" is not a number; using {}", where, key, def);
      return def;
    }
    // A damaged file may hold any number; one outside float's range has no defined conversion.
    const double d = it->get<double>();
    // Written as a negated <= so that a NaN, which fails every comparison, would be refused too.
    if (!(std::fabs(d) <= kLargestNumber)) {
      Warn("{}: \"{}\" = {} is out of range; using {}", where, key, d, def);
      return def;
    }
    return static_cast<float>(d);
  }
  // Missing, wrongly typed and empty values all come back as "", so callers need one test for "no
  // usable text".
  std::string Str(const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
  }
  // Accepts RRGGBB or RRGGBBAA with an optional '#'. `out` is written only on success.
  static bool HexColor(const std::string& text, Color* out) {
    std::string_view s = text;
    if (!s.empty() && s.front() == '#') s.remove_prefix(1);
    if (s.size() != 6 && s.size() != 8) return false;
    unsigned v = 0;
    for (char ch : s) {
      int n;
      if (ch >= '0' && ch <= '9') n = ch - '0';
      else if (ch >= 'a' && ch <= 'f') n = ch - 'a' + 10;
      else if (ch >= 'A' && ch <= 'F') n = ch - 'A' + 10;
      else return false;
      // Each digit shifts the earlier ones up by four bits, so eight digits fill 32 bits exactly.
      v = v << 4 | static_cast<unsigned>(n);
    }
    // Six digits get an opaque alpha: "ff8000" becomes ff8000ff, which is red 255, green 128, blue
    // 0, alpha 255.
    if (s.size() == 6) v = v << 8 | 0xFF;
    *out = Color::FromBytes(int(v >> 24 & 0xFF), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF));
    return true;
  }
  // White is the fallback for both a missing and a malformed colour, but only the malformed one is
  // logged.
  Color ColorField(const json& o, const char* key, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return Color::White();
    Color c;
    if (!it->is_string() || !HexColor(it->get<std::string>(), &c)) {
      Warn("{}: \"{}\" is not an RRGGBBAA colour; using white", where, key);
      return Color::White();
    }
    return c;
  }

  void Bone(const json& b) {
    if (!b.is_object() || Str(b, "name").empty()) {
      Error("bone {} has no name; skipped", d_.bones.size());
      return;
    }
    BoneData bone;
    bone.name = Str(b, "name");
    const std::string where = "bone '" + bone.name + "'";
    bone.x = Num(b, "x", 0, where);
    bone.y = Num(b, "y", 0, where);
    bone.rotation = Num(b, "rotation", 0, where);
    bone.scaleX = Num(b, "scaleX", 1, where);
    bone.scaleY = Num(b, "scaleY", 1, where);
    // The result is not needed, as AddBone logs its own refusals. When a bone is refused for an
    // unknown parent, bones naming it as their parent are refused in turn.
    d_.AddBone(std::move(bone), Str(b, "parent"));
  }

  void Slot(const json& s) {
    if (!s.is_object() || Str(s, "name").empty()) {
      Error("slot {} has no name; skipped", d_.slots.size());
      return;
    }
    SlotData slot;
    slot.name = Str(s, "name");
    slot.color = ColorField(s, "color", "slot '" + slot.name + "'");
    const std::string bone = Str(s, "bone");
    if (bone.empty()) {
      Error("slot '{}' names no bone; skipped", slot.name);
      return;
    }
    // Without an "attachment" the empty string becomes kNoName, and the slot shows nothing in the
    // setup pose.
    d_.AddSlot(std::move(slot), bone, Str(s, "attachment"));
  }

  void Skin(const json& s) {
    if (!s.is_object() || Str(s, "name").empty()) {
      Error("skin {} has no name; skipped", d_.skins.size());
      return;
    }
    const std::string name = Str(s, "name");
    if (d_.FindSkin(name)) Warn("skin '{}' is defined twice; the second adds to the first", name);
    // Inside this class the plain word Skin is the member function, so the type has to be written
    // with its namespace.
    engine::Skin* skin = d_.AddSkin(name);
    auto att = s.find("attachments");
    if (att == s.end()) return;
    if (!att->is_object()) {
      Error("skin '{}': \"attachments\" is not an object; skin left empty", name);
      return;
    }
    // Two levels of objects: slot name, then attachment name. An unknown slot loses its own
    // attachments and the rest of the skin is still read.
    for (auto sl = att->begin(); sl != att->end(); ++sl) {
      const int slot = d_.FindSlotIndex(sl.key());
      if (slot < 0) {
        Error("skin '{}' has attachments for unknown slot '{}'; skipped", name, sl.key());
        continue;
      }
      if (!sl.value().is_object()) {
        Error("skin '{}' slot '{}': expected an object of attachments; skipped", name, sl.key());
        continue;
      }
      for (auto a = sl.value().begin(); a != sl.value().end(); ++a) {
        const std::string where = "skin '" + name + "' slot '" + sl.key() + "' attachment '" + a.key() + "'";
        // A null result was already logged by MakeAttachment, and the remaining attachments go on
        // loading.
        if (const Attachment* made = MakeAttachment(a.key(), a.value(), where))
          skin->SetAttachment(slot, a.key(), made);
      }
    }
  }

  // Works on a local Attachment and hands it to the data only at the very end, so a refused one
  // leaves nothing behind there. Returns null after logging the reason.
  const Attachment* MakeAttachment(const std::string& name, const json& j, const std::string& where) {
    if (!j.is_object()) {
      Error("{}: not an object; skipped", where);
      return nullptr;
    }
    Attachment a;
    a.name = name;
    a.path = Str(j, "path");
    // The atlas region defaults to the attachment's own name; "path" lets several attachments
    // share one picture.
    if (a.path.empty()) a.path = name;
    // A missing type means region. A type that is present but not a string gives "" here and ends
    // in the error branch.
    const std::string type = j.contains("type") ? Str(j, "type") : "region";
    if (type == "region") a.type = Attachment::Type::Region;
    else if (type == "mesh") a.type = Attachment::Type::Mesh;
    else {
      Error("{}: unknown type '{}'; skipped", where, j["type"].dump());
      return nullptr;
    }
    a.color = ColorField(j, "color", where);
    const AtlasRegion* region = nullptr;
    // With an atlas the region must exist, or the attachment is skipped. Without one the geometry
    // is kept and hasRegion stays false.
    if (atlas_) {
      region = atlas_->FindRegion(a.path);
      if (!region) {
        Error("{}: atlas {} has no region '{}'; skipped", where, atlas_->source, a.path);
        return nullptr;
      }
      a.hasRegion = true;
      a.src = region->rect;
      if (const AtlasPage* page = atlas_->Page(region->page)) a.texture = page->texture;
    }
    if (a.type == Attachment::Type::Region) {
      a.x = Num(j, "x", 0, where);
      a.y = Num(j, "y", 0, where);
      a.rotation = Num(j, "rotation", 0, where);
      a.scaleX = Num(j, "scaleX", 1, where);
      a.scaleY = Num(j, "scaleY", 1, where);
      // Without a size the picture is drawn one unit per pixel.
      a.width = Num(j, "width", region ? region->rect.w : 0, where);
      a.height = Num(j, "height", region ? region->rect.h : 0, where);
      // Without an atlas the default size is 0, so a region attachment must then state its width
      // and height in the file.
      if (a.width <= 0 || a.height <= 0) {
        Error("{}: needs a positive width and height; skipped", where);
        return nullptr;
      }
      // Has to follow all the fields above, since the matrix and rectangle are computed from them.
      a.UpdateLocal();
    } else if (!ReadMesh(j, where, region, &a)) {
      return nullptr;
    }
    return d_.NewAttachment(std::move(a));
  }

  // One bad element rejects the whole array: leaving it out would shift every later number and
  // pair the wrong x with the wrong y.
  bool Floats(const json& j, const char* key, std::vector<float>* out, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) {
      Error("{}: mesh needs a \"{}\" array; skipped", where, key);
      return false;
    }
    out->clear();
    for (const json& v : *it) {
      if (!v.is_number() || !(std::fabs(v.get<double>()) <= kLargestNumber)) {
        Error("{}: \"{}\" holds a non-number or one out of range; skipped", where, key);
        return false;
      }
      out->push_back(static_cast<float>(v.get<double>()));
    }
    return true;
  }

  // Fills `a` as it goes, so after a failure it may hold part of a mesh; the caller throws it away
  // in that case.
  bool ReadMesh(const json& j, const std::string& where, const AtlasRegion* region, Attachment* a) {
    std::vector<float> uvs, verts, tris;
    if (!Floats(j, "uvs", &uvs, where) || !Floats(j, "vertices", &verts, where) ||
        !Floats(j, "triangles", &tris, where))
      return false;
    // Both arrays are flat lists of x,y pairs, so a mesh of 4 vertices needs 8 numbers in each.
    if (verts.empty() || verts.size() % 2 || uvs.size() != verts.size()) {
      Error("{}: mesh needs as many uvs as vertices, as x,y pairs ({} uvs, {} vertices); skipped", where,
            uvs.size(), verts.size());
      return false;
    }
    const size_t count = verts.size() / 2;
    if (tris.empty() || tris.size() % 3) {
      Error("{}: mesh triangles must be a non-empty multiple of 3; skipped", where);
      return false;
    }
    for (float t : tris) {
      // The range is tested before the cast to int, and the last test refuses fractions such as
      // 1.5. Indices pass through float without loss, because it holds whole numbers exactly up to
      // 16777216, above the limit that Floats enforces.
      if (t < 0 || t >= static_cast<float>(count) || t != static_cast<float>(static_cast<int>(t))) {
        Error("{}: mesh triangle index {} is not a vertex (0..{}); skipped", where, t, count - 1);
        return false;
      }
      a->triangles.push_back(static_cast<int>(t));
    }
    for (size_t i = 0; i < count; ++i) {
      a->vertices.push_back({verts[2 * i], verts[2 * i + 1]});
      // In a region from u0 0.25 to u1 0.375, an x of 0.5 becomes 0.3125. Without a region the
      // file's values are kept unchanged.
      Vec2 uv{uvs[2 * i], uvs[2 * i + 1]};
      // Region-relative 0..1 (top-left origin, v down) -> the page's texture coordinates.
      if (region) uv = {Lerp(region->u0, region->u1, uv.x), Lerp(region->v0, region->v1, uv.y)};
      a->uvs.push_back(uv);
    }
    return true;
  }

  // A malformed curve costs only the easing, not the key: it is logged and `c` stays as it was
  // constructed, the same as for "linear".
  bool ReadCurve(const json& k, Curve* c, const std::string& where) {
    auto it = k.find("curve");
    if (it == k.end() || it->is_null()) return true;
    if (it->is_string()) {
      const std::string s = it->get<std::string>();
      if (s == "linear") return true;
      if (s == "stepped") {
        c->type = Curve::Type::Stepped;
        return true;
      }
    } else if (it->is_array() && it->size() == 4 &&
               std::all_of(it->begin(), it->end(),
                           [](const json& v) { return v.is_number() && std::fabs(v.get<double>()) <= kLargestNumber; })) {
      // The array is x1, y1, x2, y2. Only the x controls are checked against 0..1; y may lie
      // outside it, which lets a curve overshoot.
      const float x1 = (*it)[0].get<float>(), x2 = (*it)[2].get<float>();
      if (x1 < 0 || x1 > 1 || x2 < 0 || x2 > 1) Warn("{}: Bézier x controls outside 0..1 are clamped", where);
      *c = Curve::Bezier(x1, (*it)[1].get<float>(), x2, (*it)[3].get<float>());
      return true;
    }
    Warn("{}: curve {} is not \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]; using linear", where, it->dump());
    return true;
  }

  // Reads the keys of one timeline; false (logged) when there is nothing usable.
  bool Keys(const json& arr, Timeline* tl, const std::string& where) {
    // An empty array is refused as well, so a timeline that gets stored has at least one key.
    if (!arr.is_array() || arr.empty()) {
      Warn("{}: expected a non-empty array of keys; timeline skipped", where);
      return false;
    }
    for (const json& k : arr) {
      if (!k.is_object()) {
        Warn("{}: a key is not an object; key skipped", where);
        continue;
      }
      Timeline::Key key;
      key.time = Num(k, "time", 0, where);
      // A missing rotation or translation reads as 0 but a missing scale as 1, because a scale of
      // 0 would collapse the bone.
      switch (tl->kind) {
        case Timeline::Kind::Rotate: key.v[0] = Num(k, "value", 0, where); break;
        case Timeline::Kind::Translate:
          key.v[0] = Num(k, "x", 0, where);
          key.v[1] = Num(k, "y", 0, where);
          break;
        case Timeline::Kind::Scale:
          key.v[0] = Num(k, "x", 1, where);
          key.v[1] = Num(k, "y", 1, where);
          break;
        // A key without a colour counts as white, the default of ColorField.
        case Timeline::Kind::Color: {
          const Color c = ColorField(k, "color", where);
          key.v[0] = c.r;
          key.v[1] = c.g;
          key.v[2] = c.b;
          key.v[3] = c.a;
          break;
        }
        // A missing, null or empty name leaves key.name unset, which hides the slot from that time
        // on. Only a value of another type is worth a warning.
        case Timeline::Kind::Attachment: {
          auto n = k.find("name");
          if (n != k.end() && n->is_string() && !n->get<std::string>().empty())
            key.name = skel::InternName(n->get<std::string>());
          else if (n != k.end() && !n->is_null() && !n->is_string())
            Warn("{}: attachment key \"name\" is neither a string nor null; hiding", where);
          break;
        }
      }
      ReadCurve(k, &key.curve, where);
      tl->keys.push_back(key);
    }
    // Possible even for a non-empty array, when none of its elements was an object.
    if (tl->keys.empty()) return false;
    auto byTime = [](const Timeline::Key& a, const Timeline::Key& b) { return a.time < b.time; };
    if (!std::is_sorted(tl->keys.begin(), tl->keys.end(), byTime)) {
      Warn("{}: keys are not in time order; sorted", where);
      // The stable sort keeps keys with equal times in file order, so two keys at one time still
      // act as a step from the first to the second.
      std::stable_sort(tl->keys.begin(), tl->keys.end(), byTime);
    }
    return true;
  }

  // "drawOrder": stepped keys of slot offsets from the setup order.
  void DrawOrderKeys(const json& arr, DrawOrderTimeline* tl, const std::string& name) {
    const std::string where = "animation '" + name + "' drawOrder";
    if (!arr.is_array()) {
      Warn("{}: expected an array of keys; ignored", where);
      return;
    }
    // Bounds the offsets below, since a slot cannot move further than the number of slots.
    const int slotCount = static_cast<int>(d_.slots.size());
    for (const json& k : arr) {
      if (!k.is_object()) {
        Warn("{}: a key is not an object; key skipped", where);
        continue;
      }
      DrawOrderTimeline::Key key;
      key.time = Num(k, "time", 0, where);
      const std::string at = where + " key at " + fmt::format("{}", key.time);
      std::vector<std::pair<int, int>> offsets;
      if (auto o = k.find("offsets"); o != k.end() && !o->is_null()) {
        if (!o->is_array()) {
          Warn("{}: \"offsets\" is not an array; key skipped", at);
          continue;
        }
        for (const json& e : *o) {
          // An element that is not an object gives "", which no slot is called because AddSlot
          // refuses unnamed ones. The lookup then fails, and the find() on `e` below is reached
          // only for objects.
          const std::string slot = e.is_object() ? Str(e, "slot") : std::string();
          const int index = d_.FindSlotIndex(slot);
          if (index < 0) {
            Warn("{}: unknown slot '{}'; offset skipped", at, e.is_object() ? slot : e.dump());
            continue;
          }
          auto off = e.find("offset");
          // Type and range are checked in 64 bits before the value is narrowed to int. With 5
          // slots, offsets from -5 to 5 pass here.
          if (off == e.end() || !off->is_number_integer() || off->get<int64_t>() < -slotCount ||
              off->get<int64_t>() > slotCount) {
            Warn("{}: slot '{}' has no whole-number \"offset\"; offset skipped", at, slot);
            continue;
          }
          offsets.emplace_back(index, off->get<int>());
        }
      }
      // A key without usable offsets is still stored, with an empty order: nothing moves away from
      // the setup order, so there is nothing to resolve.
      if (!offsets.empty()) {
        std::string why;
        // Offsets that cannot be combined into one order drop this key alone, with the reason from
        // Resolve in the log.
        if (!DrawOrderTimeline::Resolve(slotCount, offsets, &key.order, &why)) {
          Error("{}: {}; key ignored", at, why);
          continue;
        }
      }
      tl->keys.push_back(std::move(key));
    }
    auto byTime = [](const DrawOrderTimeline::Key& a, const DrawOrderTimeline::Key& b) { return a.time < b.time; };
    if (!std::is_sorted(tl->keys.begin(), tl->keys.end(), byTime)) {
      Warn("{}: keys are not in time order; sorted", where);
      std::stable_sort(tl->keys.begin(), tl->keys.end(), byTime);
    }
  }

  // Reads the bone, slot and draw order sections into one Animation. Unknown targets and
  // unsupported timelines are skipped one by one, so the rest of the animation still plays.
  void AnimationEntry(const std::string& name, const json& j) {
    Animation anim;
    anim.name = name;
    if (!j.is_object()) {
      Error("animation '{}' is not an object; skipped", name);
      return;
    }
    if (auto bones = j.find("bones"); bones != j.end() && bones->is_object()) {
      for (auto b = bones->begin(); b != bones->end(); ++b) {
        // Resolved once here, so the timeline carries an index and playback needs no lookup by
        // name.
        const int bone = d_.FindBoneIndex(b.key());
        if (bone < 0 || !b.value().is_object()) {
          Error("animation '{}' keys unknown bone '{}'; skipped", name, b.key());
          continue;
        }
        for (auto t = b.value().begin(); t != b.value().end(); ++t) {
          const std::string where = "animation '" + name + "' bone '" + b.key() + "' " + t.key();
          Timeline tl;
          // `target` is a bone index here and a slot index in the section below; only the
          // timeline's kind tells which.
          tl.target = bone;
          if (t.key() == "rotate") tl.kind = Timeline::Kind::Rotate;
          else if (t.key() == "translate") tl.kind = Timeline::Kind::Translate;
          else if (t.key() == "scale") tl.kind = Timeline::Kind::Scale;
          else {
            Warn("{}: unsupported bone timeline; skipped", where);
            continue;
          }
          // A timeline is kept only when Keys found something usable; otherwise it is dropped and
          // loading goes on.
          if (Keys(t.value(), &tl, where)) anim.timelines.push_back(std::move(tl));
        }
      }
    }
    if (auto slots = j.find("slots"); slots != j.end() && slots->is_object()) {
      for (auto s = slots->begin(); s != slots->end(); ++s) {
        const int slot = d_.FindSlotIndex(s.key());
        if (slot < 0 || !s.value().is_object()) {
          Error("animation '{}' keys unknown slot '{}'; skipped", name, s.key());
          continue;
        }
        for (auto t = s.value().begin(); t != s.value().end(); ++t) {
          const std::string where = "animation '" + name + "' slot '" + s.key() + "' " + t.key();
          Timeline tl;
          tl.target = slot;
          if (t.key() == "attachment") tl.kind = Timeline::Kind::Attachment;
          else if (t.key() == "color") tl.kind = Timeline::Kind::Color;
          else {
            Warn("{}: unsupported slot timeline; skipped", where);
            continue;
          }
          if (Keys(t.value(), &tl, where)) anim.timelines.push_back(std::move(tl));
        }
      }
    }
    // Needs the complete slot list, as the offsets are resolved against the number of slots.
    if (auto order = j.find("drawOrder"); order != j.end()) DrawOrderKeys(*order, &anim.drawOrder, name);
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "bones" && it.key() != "slots" && it.key() != "drawOrder")
        Warn("animation '{}': unsupported section \"{}\"; ignored", name, it.key());
    // Stored even when no timeline survived, so the animation can still be found by its name.
    d_.AddAnimation(std::move(anim));
  }

  // A skin entry shows only under a name its slot asks for (the setup attachment or an
  // attachment key); anything else is an authoring slip worth a line.
  void CheckUnreachable() {
    // Pairs of slot index and name id. The same name asked for by another slot does not count.
    std::set<std::pair<int, int>> asked;
    for (const SlotData& s : d_.slots)
      if (s.attachment >= 0) asked.insert({s.index, s.attachment});
    for (const Animation& a : d_.animations)
      for (const Timeline& t : a.timelines)
        if (t.kind == Timeline::Kind::Attachment)
          for (const Timeline::Key& k : t.keys)
            if (k.name >= 0) asked.insert({t.target, k.name});
    int reported = 0, more = 0;
    for (const auto& skin : d_.skins)
      for (const engine::Skin::Entry& e : *skin) {
        if (asked.count({e.slot, e.name})) continue;
        // Limits the log: with 25 unreachable attachments, 20 get their own line and the last line
        // reports 5 more.
        if (reported++ < 20)
          Warn("skin '{}' slot '{}' attachment '{}' is never shown: the slot never asks for that name",
               skin->name(), d_.slots[static_cast<size_t>(e.slot)].name, skel::NameOf(e.name));
        else
          ++more;
      }
    if (more) Warn("... and {} more attachments that are never shown", more);
  }

  // Both are borrowed from Build, whose data object owns the atlas and outlives the loader.
  SkeletonData& d_;
  const AtlasData* atlas_;
};

// Shared end of Parse and LoadFile. The atlas is stored in the data before loading, so the raw
// pointer lent to the loader stays valid. Any json exception thrown while reading discards the
// half-built data and gives null.
static std::shared_ptr<SkeletonData> Build(const json& root, const std::string& source,
                                           std::shared_ptr<const AtlasData> atlas) {
  auto data = std::make_shared<SkeletonData>();
  data->source = source;
  data->atlas = std::move(atlas);
  try {
    SkeletonLoader loader(*data, data->atlas.get());
    if (!loader.Load(root)) return nullptr;
  } catch (const json::exception& e) {
    log::Error("skeleton {}: unreadable: {}", source, e.what());
    return nullptr;
  }
  if (data->name.empty()) {
    // "chars/hero.skel.json" is cut to "hero.skel.json" and then to "hero". Without a slash, npos
    // + 1 wraps to 0 and the whole source is kept; without a dot, nothing is cut off the end.
    std::string stem = source.substr(source.find_last_of('/') + 1);
    data->name = stem.substr(0, stem.find('.'));
  }
  return data;
}

// For text already in memory. The caller supplies the atlas, and an "atlas" entry in the text is
// not followed.
std::shared_ptr<SkeletonData> SkeletonData::Parse(std::string_view text, const std::string& source,
                                                  std::shared_ptr<const AtlasData> atlas) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    log::Error("skeleton {}: not valid JSON: {}", source, e.what());
    return nullptr;
  }
  return Build(root, source, std::move(atlas));
}

// Parses the JSON itself instead of calling Parse, because the atlas file is named inside it and
// must be loaded before Build runs.
std::shared_ptr<SkeletonData> SkeletonData::LoadFile(const std::string& path, const TextureLoader& loader) {
  std::string text;
  if (!ReadTextFile(path, &text)) {
    log::Error("skeleton {}: cannot read the file", path);
    return nullptr;
  }
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    log::Error("skeleton {}: not valid JSON: {}", path, e.what());
    return nullptr;
  }
  std::shared_ptr<const AtlasData> atlas;
  if (root.is_object() && root.contains("atlas") && root["atlas"].is_string()) {
    // The atlas name is taken relative to the skeleton's own directory, or to "." for a bare file
    // name.
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    // A failed atlas does not fail the skeleton. Attachments keep their geometry, but region
    // attachments that state no size are skipped, having no picture to take it from.
    atlas = AtlasData::LoadFile(dir + "/" + root["atlas"].get<std::string>(), loader);
    if (!atlas) log::Error("skeleton {}: its atlas is unusable; attachments draw untextured", path);
  } else if (root.is_object()) {
    log::Warn("skeleton {}: names no \"atlas\"; attachments draw untextured", path);
  }
  return Build(root, path, std::move(atlas));
}

}  // namespace engine
