#include "game/ui/screen/game/BodyTabItem.h"

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameScreen.h"

namespace CoreUI {

void BodyTabItem::Awake() {
  if (myBtn) myBtn->AddListener([this] { OnClickMyBtn(); });
}

void BodyTabItem::Init(int index, const SimpleDoll::Tool::CategoryData& data) {
  myIndex = index;
  myData = data;
  SetNormalUI();
  UIManager* ui = UIManager::Instance();
  if (!ui || !icon) {
    node().SetActive(true);
    return;
  }
  // The tab shows once its icon is in; a missing icon leaves the tab hidden (logged by the loader).
  engine::Ref<BodyTabItem> self(this);
  ui->LoadImagePackaged(icon.Get(), "TabIcons/" + data.categoryName + ".png", [self] {
    if (self) self->node().SetActive(true);
  });
}

void BodyTabItem::SetChoosedUI() {
  if (choosedBG) choosedBG->SetActive(true);
}

void BodyTabItem::SetNormalUI() {
  if (choosedBG) choosedBG->SetActive(false);
}

bool BodyTabItem::IsChoosed() const { return choosedBG && choosedBG->activeSelf(); }

void BodyTabItem::OnClickMyBtn() {
  if (screen) screen->ShowFullBodyPartType(myIndex, myData);
}

}  // namespace CoreUI
