#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::AddMesh(uint32_t sortKey, int clip, const TexturePtr& tex, const DrawVertex* verts,
                       size_t vcount, const int* idx, size_t icount) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Mesh;
  c.sortKey = sortKey;
  c.clip = clip;
  c.texture = tex;
  c.firstVertex = static_cast<uint32_t>(vertices.size());
  c.vertexCount = static_cast<uint32_t>(vcount);
  c.firstIndex = static_cast<uint32_t>(indices.size());
  c.indexCount = static_cast<uint32_t>(icount);
  vertices.insert(vertices.end(), verts, verts + vcount);
  // Indices are stored relative to the mesh's first vertex.
  indices.insert(indices.end(), idx, idx + icount);
  commands.push_back(std::move(c));
}

void DrawList::Sort() {
  auto less = [](const DrawCommand& x, const DrawCommand& y) { return x.sortKey < y.sortKey; };
  // Lists usually arrive in order (the scene is walked layer by layer); a stable sort would
  // still allocate its buffer every frame.
  if (std::is_sorted(commands.begin(), commands.end(), less)) return;
  std::stable_sort(commands.begin(), commands.end(), less);
}

}  // namespace engine
