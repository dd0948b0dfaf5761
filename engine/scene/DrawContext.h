#pragma once
// State carried down the tree while a frame's draw list is collected or a raycast is made.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class Node;

struct DrawContext {
  DrawList* list = nullptr;
  Node* node = nullptr;   // the node being visited
  Affine world;           // its local-to-layout-space matrix
  float alpha = 1;        // multiplied by groups on the way down
  int clip = -1;          // index into list->clips
  int layerOrder = 0;     // order of the node's drawing layer
  int sortingOrder = 0;   // canvas sorting order within the layer
  // When set, only nodes on these layer orders draw (a snapshot of some layers); the tree is
  // still walked, since a child may be on a wanted layer under a parent that is not.
  const std::vector<int>* onlyLayers = nullptr;

  bool LayerWanted() const {
    if (!onlyLayers) return true;
    for (int o : *onlyLayers)
      if ((o & 0xFFFF) == (layerOrder & 0xFFFF)) return true;
    return false;
  }

  uint32_t SortKey() const {
    return (static_cast<uint32_t>(layerOrder & 0xFFFF) << 16) |
           static_cast<uint32_t>((sortingOrder + 32768) & 0xFFFF);
  }
};

struct RaycastContext {
  Node* node = nullptr;
  Affine world;
  bool blocked = false;       // a group below which nothing receives pointers
  bool interactable = true;   // groups can make a subtree non-interactable
  bool hasClip = false;
  Rect clip;                  // layout-space; points outside it miss
  int layerOrder = 0;
  int sortingOrder = 0;
  uint32_t SortKey() const {
    return (static_cast<uint32_t>(layerOrder & 0xFFFF) << 16) |
           static_cast<uint32_t>((sortingOrder + 32768) & 0xFFFF);
  }
};

}  // namespace engine
