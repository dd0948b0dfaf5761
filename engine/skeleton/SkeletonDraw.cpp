/*
 * Walks the skeleton's draw order and appends a command for each slot that has an attachment and
 * some alpha left after the colours are multiplied. Points go through the bone's world transform
 * and then params.toLayout, so the bones' world transforms must be up to date before the call.
 * Regions become quads carrying their own matrix, while other attachments put transformed vertices
 * into the list's shared arrays.
 */
#include "engine/skeleton/SkeletonDraw.h"

#include "engine/skeleton/Skeleton.h"

namespace engine {

size_t AppendSkeletonDraw(const Skeleton& sk, DrawList& list, const SkeletonDrawParams& params) {
  size_t added = 0;
  const auto& bones = sk.bones();
  const auto& slots = sk.slots();
  for (int si : sk.drawOrder()) {
    const Slot& s = slots[static_cast<size_t>(si)];
    const Attachment* a = s.attachment;
    if (!a) continue;
    Color c = sk.color * s.color * a->color;
    c.a *= params.alpha;
    if (c.a <= 0) continue;
    const Affine2D m = Multiply(params.toLayout, bones[static_cast<size_t>(s.data->bone)].world);
    if (a->type == Attachment::Type::Region) {
      DrawCommand& cmd = list.commands.emplace_back();
      cmd.kind = DrawCommand::Kind::Quad;
      cmd.sortKey = params.sortKey;
      cmd.clip = params.clip;
      cmd.texture = a->texture;
      cmd.color = c;
      cmd.transform = Multiply(m, a->local);
      cmd.local = a->rect;
      cmd.src = a->src;
    } else {
      // Written straight into the list (as DrawList::AddMesh lays it out) to skip a scratch copy.
      DrawCommand& cmd = list.commands.emplace_back();
      cmd.kind = DrawCommand::Kind::Mesh;
      cmd.sortKey = params.sortKey;
      cmd.clip = params.clip;
      cmd.texture = a->texture;
      // Both start offsets are taken before the arrays grow. Triangle indices are copied
      // unshifted, so they count from firstVertex: index 2 with firstVertex 40 means vertex 42.
      cmd.firstVertex = static_cast<uint32_t>(list.vertices.size());
      cmd.vertexCount = static_cast<uint32_t>(a->vertices.size());
      cmd.firstIndex = static_cast<uint32_t>(list.indices.size());
      cmd.indexCount = static_cast<uint32_t>(a->triangles.size());
      for (size_t i = 0; i < a->vertices.size(); ++i) list.vertices.push_back({m.Apply(a->vertices[i]), a->uvs[i], c});
      list.indices.insert(list.indices.end(), a->triangles.begin(), a->triangles.end());
    }
    ++added;
  }
  return added;
}

}  // namespace engine
