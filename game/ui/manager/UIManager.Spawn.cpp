// The coordinator's spawn operations: each asks the spawner for its instance (made on first
// use, reused while alive) and shows it in its completion step, only if the reference is set.
#include "engine/assets/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/character/CharacterController.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/popup/settings/SettingsPopupController.h"
#include "game/ui/screen/home/HomeScreen.h"

namespace CoreUI {

namespace {

using Group = AssetsManager::Group;

template <typename T>
AssetsManager::Binding BindTo(engine::Ref<T>& ref, Group group) {
  return {[&ref] { return static_cast<bool>(ref); },
          [&ref, group](engine::Node*) {
            AssetsManager* am = AssetsManager::Instance();
            engine::Node* n = am ? am->Current(group) : nullptr;
            ref = n ? n->GetComponent<T>() : nullptr;
          },
          [&ref] { ref.Reset(); }};
}

// A layout whose controller has not landed: it is made (and stays hidden) but nothing shows it.
void SpawnWithoutController(Group group, const char* key, bool releaseFirst) {
  AssetsManager* am = AssetsManager::Instance();
  if (!am) return;
  am->Request(group, key, releaseFirst, {}, [key] {
    engine::log::Warn("UIManager: \"{}\" was made but has no screen controller to show it", key);
  });
}

}  // namespace

bool UIManager::CanSpawn(const std::string& key) const {
  auto* assets = world().Get<engine::Assets>();
  return assets && assets->layouts().Contains(key);
}

void UIManager::SpawnHomeScreen() {
  // ShowMrec(false) belongs here once the medium rectangle exists.
  AssetsManager* am = AssetsManager::Instance();
  if (!am) return;
  am->Request(Group::Screens, "homeScr", true, BindTo(homeScr, Group::Screens), [this] {
    if (!isFirstLoading) OnShowHomeScreen();
  });
}

void UIManager::OnShowHomeScreen() {
  ShowSnow();
  if (homeScr) homeScr->Show();
  if (player) player->PlayEffect(SimpleDoll::EFFECT_CHARACTER::APPEARANCE);
}

void UIManager::SpawnGameScreen(int id) {
  editArchiveId = id;
  SpawnWithoutController(Group::Screens, "gameScr", false);
}
void UIManager::SpawnSettingsPopup() {
  AssetsManager* am = AssetsManager::Instance();
  if (!am) return;
  am->Request(Group::Popups, "settingsPop", true, BindTo(settingsPop, Group::Popups), [this] {
    if (settingsPop) settingsPop->Show();
  });
}
void UIManager::SpawnArchivesScreen() { SpawnWithoutController(Group::Screens, "archivesScr", true); }
void UIManager::SpawnRandomThemeScreen() { SpawnWithoutController(Group::Screens, "randThemeScr", true); }
void UIManager::SpawnDailyBonusPopup() {
  SpawnWithoutController(Group::Popups, "dailyPop", true);
  // Marked as offered today in any case.
  auto* db = DataCore::DataBaseManager::Instance();
  auto* clock = world().Get<engine::Clock>();
  if (db && clock) db->SetShowedDailyBosnus(DataCore::Date::FromUtcSeconds(clock->UtcNow()));
}
void UIManager::SpawnLeaderBoardPopup() { SpawnWithoutController(Group::Popups, "leaderboardPop", true); }
void UIManager::SpawnAvatarsPopup() { SpawnWithoutController(Group::Popups, "avatarsPop", true); }
void UIManager::SpawnRateView() { SpawnWithoutController(Group::Popups, "rateView", true); }
void UIManager::SpawnCollectionScreen() { SpawnWithoutController(Group::Screens, "collectionScr", true); }
void UIManager::SpawnFurnitureScreen() { SpawnWithoutController(Group::Screens, "furnitureScr", true); }

}  // namespace CoreUI
