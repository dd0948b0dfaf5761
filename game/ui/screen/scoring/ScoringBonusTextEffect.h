#pragma once
// A judge's "+N" pop-up with its caption: grows in tilting, holds a moment, shrinks away.
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace CoreUI {

class ScoringBonusTextEffect : public engine::Component {
 public:
  engine::Ref<engine::Image> myImg;
  engine::Ref<engine::CanvasGroup> myCanvasGroup;
  engine::Ref<engine::Text> scoreTxt1, scoreTxt2;
  float duration = 0.6f;

  void Show(engine::SpritePtr caption, int score);
  void ScaleUp();
  void ScaleDown();
};

}  // namespace CoreUI
