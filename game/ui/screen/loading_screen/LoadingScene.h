#pragma once
// The start scene: waits for two frame ends, then loads the main scene.
#include <functional>

#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"

namespace CoreUI {

class LoadingScene : public engine::Component {
 public:
  // Builds the scene with that index; the program registers its scenes here.
  static void SetSceneLoader(std::function<void(int sceneIndex)> loader);
  void LoadScene(int sceneIndex);

 protected:
  void Start() override;

 private:
  engine::Task StartRoutine();
};

}  // namespace CoreUI
