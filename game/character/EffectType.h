#pragma once
namespace SimpleDoll {

// The doll's effect kinds; values index CharacterEffect's effect objects.
enum class EFFECT_CHARACTER {
  NONE = 0,
  APPEARANCE = 1,
  ZOOM_IN_OUT = 2,
  VFX_FACE = 3,
  VFX_HEAD = 4,
  VFX_FEET = 5,
  VFX_WHOLE_BODY = 6,
  VFX_UPPER_BODY = 7,
  VFX_LOWER_BODY = 8,
  VFX_BG = 9,
};

}  // namespace SimpleDoll
