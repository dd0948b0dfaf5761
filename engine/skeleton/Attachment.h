#pragma once
// What a slot shows: a textured rectangle (region) or an unweighted triangle mesh, both placed in
// the slot's bone space. Attachments belong to their SkeletonData; skins point at them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine {

struct Attachment {
  enum class Type : uint8_t { Region, Mesh };
  Type type = Type::Region;
  std::string name;  // the name a skin files it under
  std::string path;  // atlas region
  Color color;

  // Texture source. Without an atlas region (no atlas was readable) the attachment keeps its
  // geometry and draws untextured; with a region but no renderer, `texture` is null.
  bool hasRegion = false;
  TexturePtr texture;
  Rect src;  // page pixels, y down

  // Region: a width x height rectangle centred on (x, y), rotated, scaled.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  Affine2D local;  // bone space <- rectangle space, from the fields above (see UpdateLocal)
  Rect rect;       // the rectangle, centred on the origin

  // Mesh: bone-space vertices, their page texture coordinates (0..1, v down), triangle indices.
  std::vector<Vec2> vertices;
  std::vector<Vec2> uvs;
  std::vector<int> triangles;

  // Recomputes `local` and `rect` after the region fields changed.
  void UpdateLocal() {
    const float r = rotation * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    local = {c * scaleX, -s * scaleY, s * scaleX, c * scaleY, x, y};
    rect = {-width * 0.5f, -height * 0.5f, width, height};
  }
};

}  // namespace engine
