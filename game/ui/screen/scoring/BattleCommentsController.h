#pragma once
// The feed of admiring comments that scrolls up the scoring screen: each item a comment, three
// reaction icons and a count.
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

namespace CoreUI {

class ReactIcon : public engine::Component {
 public:
  engine::Ref<engine::Image> img;
  void Show(engine::SpritePtr icon);
};

class CommentItem : public engine::Component {
 public:
  engine::Ref<engine::Text> commentTxt;
  std::vector<engine::Ref<ReactIcon>> icons;
  engine::Ref<engine::Text> reactTxt;
  void Show(const std::string& text, const std::vector<engine::SpritePtr>& iconList);
};

class BattleCommentsController : public engine::Component {
 public:
  engine::Ref<engine::Node> layout;
  std::vector<engine::Ref<CommentItem>> items;
  std::vector<engine::SpritePtr> lstSp;
  static const std::vector<std::string>& Comments();

  void Show();
  void RandomComments();
};

}  // namespace CoreUI
