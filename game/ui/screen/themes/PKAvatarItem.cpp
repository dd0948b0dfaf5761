/*
 * Switches an avatar plate between its empty, named, pictured and undrawn looks, testing each
 * reference before use because a plate may lack a part.
 */
#include "game/ui/screen/themes/PKAvatarItem.h"

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace CoreUI {

void PKAvatarItem::Init() {
  if (myImg) {
    // The sprite is dropped as well as hidden, so re-activating the node cannot bring back the
    // last picture.
    myImg->sprite = nullptr;
    myImg->node().SetActive(false);
  }
  if (nameTxt) nameTxt->SetText("");
  if (questionGO) questionGO->SetActive(false);
  node().SetActive(true);
}

void PKAvatarItem::ShowName(const std::string& name) {
  if (!nameTxt) return;
  nameTxt->SetText(name);
  nameTxt->color = engine::Color::White();
}

void PKAvatarItem::SetAvatar(engine::SpritePtr picture) {
  // Runs before the image check, so the question mark goes even on a plate without an image.
  if (questionGO) questionGO->SetActive(false);
  if (!myImg) return;
  myImg->sprite = std::move(picture);
  myImg->node().SetActive(true);
}

void PKAvatarItem::ShowQuestionUI() {
  if (myImg) myImg->node().SetActive(false);
  if (questionGO) questionGO->SetActive(true);
  if (nameTxt) nameTxt->SetText("?");
}

}  // namespace CoreUI
