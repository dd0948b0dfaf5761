#include "game/ui/base/PopupFrame.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/base/BasePopupController.h"
#include "game/ui/kit/UiKit.h"

namespace CoreUI {

engine::Node* BuildPopupFrame(engine::Node* root, BasePopupController& popup, const PopupFrameOptions& options) {
  engine::Node* shadow = root->AddChild("shadowImg");
  shadow->StretchToParent();
  auto* shadowImg = shadow->AddComponent<engine::Image>();
  shadowImg->color = engine::Color::Black().WithAlpha(0);
  shadowImg->raycastTarget = !options.backdropButton;  // without a backdrop it stops the taps
  popup.shadowImg = shadowImg;

  if (options.backdropButton) {
    // Transparent but a pointer target, so a tap outside the panel lands here and nowhere behind.
    engine::Node* backdrop = root->AddChild("backgroundBtn");
    backdrop->StretchToParent();
    auto* backdropImg = backdrop->AddComponent<engine::Image>();
    backdropImg->color = engine::Color::White().WithAlpha(0);
    backdropImg->raycastTarget = true;
    auto* backdropBtn = backdrop->AddComponent<engine::Button>();
    backdropBtn->pressedScale = 1;  // a full-screen layer must not shrink under the finger
    popup.backgroundBtn = backdropBtn;
  }

  engine::Node* content = kit::Child(root, "content", options.panelSize, options.panelPosition);
  kit::AddImage(content, options.panelPicture, true);  // swallows taps on the panel
  popup.content = content;

  if (options.closeButton) {
    const engine::Vec2 corner{options.panelSize.x * 0.5f - 50, options.panelSize.y * 0.5f - 50};
    popup.closeBtn = kit::AddButton(content, "closeBtn", "UI/button_close.png", {110, 110}, corner);
  }
  return content;
}

engine::Text* AddPopupTitle(engine::Node* content, const std::string& text, float fontSize, float y,
                            engine::Vec2 ribbon, engine::Vec2 label) {
  engine::Node* title = kit::Child(content, "title", ribbon, {0, y});
  kit::AddImage(title, "UI/popup_title.png");
  engine::Text* t = kit::AddLabel(title, "titleTxt", text, fontSize, label, {0, 12});
  t->color = kit::kCream;
  return t;
}

}  // namespace CoreUI
