#pragma once
// The parts every popup layout repeats, built under a popup's root and wired into its
// BasePopupController: the dimming (shadowImg), the full-screen backdrop button that closes
// (backgroundBtn), the panel that zooms (content) and, when asked, the close button at the
// panel's top-right corner (closeBtn).
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"

namespace CoreUI {

class BasePopupController;

struct PopupFrameOptions {
  engine::Vec2 panelSize{900, 720};
  std::string panelPicture = "UI/popup_frame.png";
  bool closeButton = true;
};

// Returns the panel (content). The root should be stretched over the popup layer.
engine::Node* BuildPopupFrame(engine::Node* root, BasePopupController& popup, const PopupFrameOptions& options = {});

}  // namespace CoreUI
