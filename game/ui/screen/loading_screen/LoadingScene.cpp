/*
 * Start launches a coroutine that lets two frames end before it asks the registered loader for
 * scene 1; with no loader registered, an error is logged and nothing is loaded.
 */
#include "game/ui/screen/loading_screen/LoadingScene.h"

#include "engine/core/Log.h"

namespace CoreUI {

namespace {
// A function-local static is built on first use, so registration works even during static
// initialisation.
std::function<void(int)>& SceneLoader() {
  static std::function<void(int)> loader;
  return loader;
}
}  // namespace

void LoadingScene::SetSceneLoader(std::function<void(int)> loader) { SceneLoader() = std::move(loader); }

void LoadingScene::Start() { StartCoroutine(StartRoutine()); }

engine::Task LoadingScene::StartRoutine() {
  co_await engine::EndOfFrame();
  co_await engine::EndOfFrame();
  LoadScene(1);
}

void LoadingScene::LoadScene(int sceneIndex) {
  if (!SceneLoader()) {
    engine::log::Error("LoadingScene: no scene loader; scene {} not loaded", sceneIndex);
    return;
  }
  SceneLoader()(sceneIndex);
}

}  // namespace CoreUI
