#pragma once
// Keyframed animations: timelines of bone rotation, translation and scale (relative to the setup
// pose), of slot attachment and colour, and of the draw order, sampled at a time in seconds.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Names.h"

namespace engine {

class Skeleton;

// Shapes the interval that starts at a key: progress 0..1 in time -> progress 0..1 in value.
struct Curve {
  enum class Type : uint8_t { Linear, Stepped, Bezier };
  Type type = Type::Linear;
  // Bézier control points (the end points are (0,0) and (1,1)); x values are kept in 0..1 so the
  // curve is a function of time.
  float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;

  static Curve Bezier(float cx1, float cy1, float cx2, float cy2);
  float Apply(float t) const;
};

// Which properties an animation keys, as bits per bone and per slot.
enum : uint8_t {
  kKeysRotate = 1,
  kKeysTranslate = 2,
  kKeysScale = 4,
  kKeysAttachment = 1,
  kKeysColor = 2,
};

struct Timeline {
  enum class Kind : uint8_t { Rotate, Translate, Scale, Attachment, Color };
  struct Key {
    float time = 0;
    float v[4] = {0, 0, 0, 0};  // rotate: degrees; translate/scale: x, y; colour: r, g, b, a
    int name = skel::kNoName;   // attachment keys: the attachment name, kNoName hides
    Curve curve;
  };
  Kind kind = Kind::Rotate;
  int target = 0;  // bone index for bone timelines, slot index for slot timelines
  std::vector<Key> keys;  // sorted by time

  bool IsBoneTimeline() const { return kind <= Kind::Scale; }
  // The value at `time`: false before the first key (the timeline does not apply yet).
  // Attachment timelines hold each key until the next one.
  bool Sample(float time, float out[4], int* name) const;
};

// Stepped keys that each set the whole draw order. A key's order is resolved when it is built
// (from the setup order and the slots moved by their offsets), so applying one is a copy.
struct DrawOrderTimeline {
  struct Key {
    float time = 0;
    std::vector<int> order;  // slot indices, back to front; empty: the setup order
  };
  std::vector<Key> keys;  // sorted by time

  bool empty() const { return keys.empty(); }
  // The key in force at `time`, null before the first key.
  const Key* Sample(float time) const;
  // Writes the key's order (or the setup order) into `drawOrder`; false, and no change, when the
  // key was built for another slot count.
  static bool Write(const Key* key, std::vector<int>& drawOrder);
  // The order that moves slot `slot` by `offset` for each pair, the others keeping their setup
  // order around them. False (order untouched) when a slot would land outside 0..slotCount-1, two
  // slots land on one place or a slot is listed twice; `why` then says which.
  static bool Resolve(int slotCount, std::vector<std::pair<int, int>> offsets, std::vector<int>* order,
                      std::string* why);
};

struct Animation {
  std::string name;
  float duration = 0;  // the last key's time
  std::vector<Timeline> timelines;
  DrawOrderTimeline drawOrder;
  std::vector<uint8_t> boneKeys;  // per bone: kKeys* bits
  std::vector<uint8_t> slotKeys;  // per slot

  bool KeysBone(int bone, uint8_t bits) const {
    return bone >= 0 && bone < static_cast<int>(boneKeys.size()) && (boneKeys[static_cast<size_t>(bone)] & bits);
  }
  bool KeysSlot(int slot, uint8_t bits) const {
    return slot >= 0 && slot < static_cast<int>(slotKeys.size()) && (slotKeys[static_cast<size_t>(slot)] & bits);
  }
  // Fills duration and the key bits from the timelines (after loading or building one by hand).
  void Finish(int boneCount, int slotCount);

  // Poses the skeleton at `time` (wrapped when looping, held at the end otherwise), replacing the
  // keyed properties: the plain way to show one frame, without a state.
  void Apply(Skeleton& skeleton, float time, bool loop) const;
  float LocalTime(float time, bool loop) const;
};

}  // namespace engine
