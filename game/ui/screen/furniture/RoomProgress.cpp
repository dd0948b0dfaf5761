/*
 * Builds a display-only slider with a text over it and fills both from two counts; the pointers
 * BuildRoomProgress returns are the ones SetRoomProgress takes.
 */
#include "game/ui/screen/furniture/RoomProgress.h"

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/kit/UiKit.h"

namespace CoreUI {

RoomProgressBar BuildRoomProgress(engine::Node* parent, engine::Vec2 size, engine::Vec2 pos) {
  engine::Node* track = kit::Child(parent, "progress", size, pos);
  kit::AddImage(track, "UI/slider_track.png");
  auto* slider = track->AddComponent<engine::Slider>();
  slider->interactable = false;
  engine::Node* area = track->AddChild("fillArea");
  area->StretchToParent();
  engine::Node* fill = area->AddChild("fill");
  fill->StretchToParent();
  kit::AddImage(fill, "UI/slider_fill_rose.png");
  slider->fillRect = fill;
  // The text scales with the bar: a height of 70 gives a size of 43.4.
  engine::Text* txt = kit::AddLabel(track, "progressTxt", "0/12", size.y * 0.62f, {size.x, size.y}, {0, 2});
  txt->color = engine::Color::White();
  txt->outlineColor = kit::kInk;
  txt->outlineWidth = 3;
  return {slider, txt};
}

void SetRoomProgress(engine::Slider* progress, engine::Text* progressTxt, int placed, int total) {
  // A total of 0 gives an empty bar instead of a division by zero; 3 of 12 fills 0.25, and the
  // cast keeps integer division from dropping that fraction.
  if (progress) progress->SetValueWithoutNotify(total > 0 ? static_cast<float>(placed) / total : 0.0f);
  if (progressTxt) progressTxt->SetText(std::to_string(placed) + "/" + std::to_string(total));
}

}  // namespace CoreUI
