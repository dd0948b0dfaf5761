/*
 * Fills one category tab and passes its taps on. Init stores the category, clears the highlight
 * and starts the icon load. A tap then hands the stored index and category to the screen.
 */
#include "game/ui/screen/game/BodyTabItem.h"

#include "engine/assets/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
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
  node().SetName("Tab " + data.categoryName);
  SetNormalUI();
  UIManager* ui = UIManager::Instance();
  if (!ui || !icon) {
    node().SetActive(true);
    return;
  }
  // The tab shows once its icon is in; without an icon file it shows at once, iconless, so a
  // broken data folder never hides a whole category.
  const std::string path = "TabIcons/" + data.categoryName + ".png";
  auto* files = world().Get<engine::DataFolder>();
  if (!files || !files->Exists(path)) {
    engine::log::Warn("tab icon {} is missing", path);
    icon->sprite = nullptr;
    node().SetActive(true);
    return;
  }
  // The load may end after the tab is gone, so the callback holds a Ref and tests it before
  // touching the node.
  engine::Ref<BodyTabItem> self(this);
  ui->LoadImagePackaged(icon.Get(), path, [self] {
    if (self) self->node().SetActive(true);
  });
}

void BodyTabItem::SetChoosedUI() {
  if (choosedBG) choosedBG->SetActive(true);
}

void BodyTabItem::SetNormalUI() {
  if (choosedBG) choosedBG->SetActive(false);
}

// The highlight node is the state itself: a tab without one does not count as chosen.
bool BodyTabItem::IsChoosed() const { return choosedBG && choosedBG->activeSelf(); }

void BodyTabItem::OnClickMyBtn() {
  if (screen) screen->ShowFullBodyPartType(myIndex, myData);
}

}  // namespace CoreUI
