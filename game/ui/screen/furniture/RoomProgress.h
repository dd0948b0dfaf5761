#pragma once
// The furnishing progress bar of a room card and of the unlock popup: a track, a rose fill
// and "p/n" over it.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Node;
class Slider;
class Text;
}  // namespace engine

namespace CoreUI {

struct RoomProgressBar {
  engine::Slider* progress = nullptr;
  engine::Text* progressTxt = nullptr;
};

RoomProgressBar BuildRoomProgress(engine::Node* parent, engine::Vec2 size, engine::Vec2 pos);
// "p/n" and the fill p / n.
void SetRoomProgress(engine::Slider* progress, engine::Text* progressTxt, int placed, int total);

}  // namespace CoreUI
