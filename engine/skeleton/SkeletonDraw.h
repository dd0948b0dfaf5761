#pragma once
// Turns a posed skeleton into draw-list commands: one quad per region and one mesh per mesh
// attachment, for every visible slot in draw order (back to front).
#include <cstddef>
#include <cstdint>

#include "engine/render/DrawList.h"

namespace engine {

class Skeleton;

struct SkeletonDrawParams {
  Affine2D toLayout;  // layout space <- skeleton space (node matrix times the unit scale)
  float alpha = 1;    // multiplies every colour's alpha (the node's group alpha)
  uint32_t sortKey = 0;
  int clip = -1;
};

// Colour of a command = skeleton colour * slot colour * attachment colour, alpha * params.alpha.
// Quads carry it in DrawCommand::color; meshes in their vertex colours (the command's is white).
// Slots whose colour ends fully transparent are left out. Returns the number of commands added.
size_t AppendSkeletonDraw(const Skeleton& skeleton, DrawList& list, const SkeletonDrawParams& params);

inline Affine2D Multiply(const Affine2D& p, const Affine2D& l) {
  return {p.a * l.a + p.b * l.c, p.a * l.b + p.b * l.d, p.c * l.a + p.d * l.c,
          p.c * l.b + p.d * l.d, p.a * l.tx + p.b * l.ty + p.tx, p.c * l.tx + p.d * l.ty + p.ty};
}

}  // namespace engine
