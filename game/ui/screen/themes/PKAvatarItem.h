#pragma once
// An avatar plate of the battle's draw and intro: a picture, a name under it and, on the
// opponent's side, a question mark until someone is drawn.
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
class Node;
}  // namespace engine

namespace CoreUI {

class PKAvatarItem : public engine::Component {
 public:
  engine::Ref<engine::Image> myImg;
  engine::Ref<engine::Text> nameTxt;
  engine::Ref<engine::Node> questionGO;  // may be empty

  // Picture cleared and hidden, name empty, question mark hidden, plate shown.
  void Init();
  // The name in opaque white.
  void ShowName(const std::string& name);
  void SetAvatar(engine::SpritePtr picture);
  // Picture hidden, question mark shown, name "?".
  void ShowQuestionUI();
};

}  // namespace CoreUI
