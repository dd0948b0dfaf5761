/*
 * Holds the one process-wide search function that scene singletons use; lookups give null until
 * one is installed.
 */
#include "game/extensions/BSingleton.h"

namespace game {
namespace {
SceneSearch& Search() {
  static SceneSearch s;
  return s;
}
}  // namespace

void SetSceneSearch(SceneSearch search) { Search() = std::move(search); }

engine::Object* SearchScene(const std::type_info& type) {
  return Search() ? Search()(type) : nullptr;
}

}  // namespace game
