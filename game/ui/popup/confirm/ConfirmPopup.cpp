/*
 * Carries one archive id from Show to the Yes handler, which removes the look and closes the
 * popup. The handler works in a fixed order: the file, the database record, the chosen outfit,
 * then the list reload, so the list is reloaded after the record has changed. A missing hook or
 * database skips its own step only.
 */
#include "game/ui/popup/confirm/ConfirmPopup.h"
#include "game/ui/base/PopupFrame.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/kit/UiKit.h"

namespace CoreUI {

void ConfirmPopup::Awake() {
  if (yesBtn) yesBtn->AddListener([this] { OnClickYesBtn(); });
  if (noBtn) noBtn->AddListener([this] { OnClickNoBtn(); });
}

void ConfirmPopup::Show(int id) {
  deleteId = id;
  BasePopupController::Show();
  RunAction(reloadBanner, "confirm popup banner reload");
}

void ConfirmPopup::OnClickYesBtn() {
  if (isScaling) return;
  // A local copy keeps every step on the same look, even if a hook changes `deleteId`.
  const int id = deleteId;
  if (deleteArchiveFile) {
    // A failed file deletion is logged and goes no further, so the look is still recorded as
    // deleted and leaves the archive.
    try {
      deleteArchiveFile(id);
    } catch (const std::exception& e) {
      engine::log::Warn("ConfirmPopup: deleting archive {} failed: {}", id, e.what());
    }
  }
  if (auto* db = DataCore::DataBaseManager::Instance()) {
    db->SetDeleteArchivesId(id);
    // The outfit is cleared only when it is the deleted one; -1 then stands for no chosen outfit.
    if (db->GetChoosedOutfitId() == id) {
      db->SetItemCharacter("");
      db->SetChoosedOutfitId(-1);
    }
  }
  RunAction(reloadArchives, "archives reload");
  ClosePopup(nullptr);
}

void ConfirmPopup::OnClickNoBtn() {
  if (isScaling) return;
  ClosePopup(nullptr);
}

engine::Node* BuildConfirmPopup(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("confirmPop");
  root->StretchToParent();
  root->SetActive(false);
  auto* popup = root->AddComponent<ConfirmPopup>();

  Node* content = BuildPopupFrame(root, *popup, {{860, 560}, "UI/popup_frame.png", false, false, {0, 0}});
  AddPopupTitle(content, "Delete", 64, 250);
  kit::AddLabel(content, "questionTxt", "Delete this look?", 48, {740, 120}, {0, 40}, false);
  popup->yesBtn = kit::AddButton(content, "yesBtn", "UI/button_primary.png", {320, 130}, {-180, -160});
  kit::AddLabel(&popup->yesBtn->node(), "label", "YES", 48, {280, 90}, {0, 4})->color = engine::Color::White();
  popup->noBtn = kit::AddButton(content, "noBtn", "UI/button_secondary.png", {320, 130}, {180, -160});
  kit::AddLabel(&popup->noBtn->node(), "label", "NO", 48, {280, 90}, {0, 4});
  return root;
}

}  // namespace CoreUI
