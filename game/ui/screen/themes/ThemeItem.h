#pragma once
// One theme card of the draw: its picture, title and the highlight the draw runs over.
#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
class Node;
}  // namespace engine

namespace CoreUI {

struct BackgroundConfigData;

class ThemeItem : public engine::Component {
 public:
  int id = 0;
  engine::Ref<engine::Image> img;
  engine::Ref<engine::Node> darkGO;
  engine::Ref<engine::Text> nameTxt;

  // Highlight off, blinking stopped, card shown.
  void Init();
  void ShowDark();
  void HideDark();
  // Highlight on, then toggled every 0.15 s until the next Init.
  void HighlightDark();
  // A remotely replaced theme: its upper-cased name and its replacement picture.
  void UpdateContent(const BackgroundConfigData& config);

 private:
  engine::Task HighlightDarkCorou();
  engine::RoutineHandle blink_;
};

}  // namespace CoreUI
