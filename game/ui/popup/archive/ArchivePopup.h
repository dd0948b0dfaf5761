#pragma once
// A saved look, large: its name (edited in place, kept however the popup closes), and what can
// be done with it: wear it at home, edit it in the dress-up screen, or delete it (asked first).
#include <memory>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/render/Texture.h"
#include "game/ui/base/BasePopupController.h"

namespace engine {
class Button;
class Image;
class InputField;
}  // namespace engine

namespace CoreUI {

class ArchivePopup : public BasePopupController {
 public:
  static constexpr int LIMIT_CHARACTERS = 12;
  engine::Ref<engine::Image> currentAvatar;
  engine::Ref<engine::Button> trueCloseBtn, editBtn, deleteBtn, okBtn, editNameBtn;
  engine::Ref<engine::InputField> nameInput;
  int myId = 0;

  void Show(int id, std::shared_ptr<engine::Sprite> avatar);
  void SaveDisplayName();
  void OnClickOkButton();
  void OnClickEditButton();
  void OnClickDeleteButton();
  void OnClickEditNameBtn();
  void OnClickCloseBtn();

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

 private:
  void OnNameEdited(const std::string& text);
  engine::Task WearNextFrame();
  engine::Task ClearSkipLater();
  engine::RoutineHandle clearSkip_;
};

// The popup's layout, registered under "archivePop".
engine::Node* BuildArchivePopup(engine::Node* parent);

}  // namespace CoreUI
