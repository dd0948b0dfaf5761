#pragma once
// What a frame draws: a flat list of textured quads and triangle meshes in layout space
// (units of the reference canvas, origin at the canvas centre, y up), each with a sort key and
// an optional clip rectangle. Scene traversal fills it; a Renderer turns it into pixels.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// 2D affine map: x' = a*x + b*y + tx, y' = c*x + d*y + ty.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Affine2D From(const Affine& m) { return {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[0][3], m.m[1][3]}; }
  Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  bool AxisAligned() const { return b == 0 && c == 0; }
};

struct DrawVertex {
  Vec2 pos;  // layout space
  Vec2 uv;   // 0..1 across the texture
  Color color;
};

struct DrawCommand {
  enum class Kind : uint8_t { Quad, Mesh };
  Kind kind = Kind::Quad;
  uint32_t sortKey = 0;  // draw order across layers; equal keys keep submission order
  int clip = -1;         // index into DrawList::clips, or -1
  TexturePtr texture;    // null draws a solid colour
  Color color;           // multiplies the texture
  // Quad: `local` (a rectangle in the node's own units) mapped through `transform`;
  // `src` is the texture region in pixels (y down).
  Affine2D transform;
  Rect local;
  Rect src;
  // Mesh: a range in DrawList::vertices / indices.
  uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
};

class DrawList {
 public:
  std::vector<DrawCommand> commands;
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  std::vector<Rect> clips;  // layout-space, axis-aligned

  void Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
    clips.clear();
  }
  void AddQuad(const DrawCommand& c) { commands.push_back(c); }
  // Appends a mesh; `idx` indexes into `verts`.
  void AddMesh(uint32_t sortKey, int clip, const TexturePtr& tex, const DrawVertex* verts, size_t vcount,
               const int* idx, size_t icount);
  int AddClip(const Rect& r) {
    clips.push_back(r);
    return static_cast<int>(clips.size()) - 1;
  }
  // Stable order by sort key; called by the renderer before drawing.
  void Sort();
};

}  // namespace engine
