#pragma once
// The parts every popup layout repeats, built under a popup's root and wired into its
// BasePopupController: the dimming (shadowImg), the full-screen backdrop button that closes
// (backgroundBtn), the panel that zooms (content) and, when asked, the close button at the
// panel's top-right corner (closeBtn).
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"

namespace engine {
class Text;
}

namespace CoreUI {

class BasePopupController;

struct PopupFrameOptions {
  engine::Vec2 panelSize{900, 720};
  std::string panelPicture = "UI/popup_frame.png";
  bool closeButton = true;
  // Without the backdrop button a tap outside the panel closes nothing: the dimming swallows it.
  bool backdropButton = true;
  engine::Vec2 panelPosition{0, 0};
};

// Returns the panel (content). The root should be stretched over the popup layer.
engine::Node* BuildPopupFrame(engine::Node* root, BasePopupController& popup, const PopupFrameOptions& options = {});

// The ribbon title across the top of a panel; returns its text.
engine::Text* AddPopupTitle(engine::Node* content, const std::string& text, float fontSize, float y,
                            engine::Vec2 ribbon = {640, 180}, engine::Vec2 label = {560, 130});

}  // namespace CoreUI
