/*
 * Fills the asset service's layout table, which maps a key to a function that builds a screen,
 * popup or doll under a given parent. Registering builds nothing: the functions run later, when a
 * key is spawned. Some popups expose callbacks for work done by the services or the coordinator,
 * so their builders are wrapped here to set those callbacks on the finished node. Several builders
 * keep a bare pointer to the Session, which therefore has to outlive their use.
 */
#include "game/app/GameLayouts.h"

#include "engine/assets/Assets.h"
#include "engine/assets/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "game/app/Boot.h"
#include "game/character/CharacterController.h"
#include "game/system/ProgressionContent.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/popup/archive/ArchivePopup.h"
#include "game/ui/popup/avatars/AvatarsPopup.h"
#include "game/ui/popup/buy_item/BuyItemPopup.h"
#include "game/ui/popup/confirm/ConfirmPopup.h"
#include "game/ui/popup/daily_bonus/DailyBonusPopupController.h"
#include "game/ui/popup/hint/HintPopup.h"
#include "game/ui/popup/inside_room/InsideRoomPopup.h"
#include "game/ui/popup/ranking/RankingPopupController.h"
#include "game/ui/popup/rate/RateView.h"
#include "game/ui/popup/settings/SettingsPopupController.h"
#include "game/ui/screen/archives/ArchivesScreen.h"
#include "game/ui/screen/bg_selection/BGSelectionScreen.h"
#include "game/ui/screen/collection/CollectionScreen.h"
#include "game/ui/screen/furniture/FurnitureScreen.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/game/GameServices.h"
#include "game/ui/screen/game/drop_gift/GiftDropPopup.h"
#include "game/ui/screen/home/HomeScreen.h"
#include "game/ui/screen/inside_room/InsideRoom.h"
#include "game/ui/screen/inside_room/InsideRoomScreen.h"
#include "game/ui/screen/leaderboard/LeaderboardProgress.h"
#include "game/ui/screen/pk/PKScreen.h"
#include "game/ui/screen/pk_completed/PKCompletedScreen.h"
#include "game/ui/screen/scoring/ScoringScreen.h"
#include "game/ui/screen/themes/RandomThemeScreen.h"

namespace game {

// No data folder, an absent file and a path that does not resolve all end in the same warning and
// an empty string, so a caller has one failure value to test.
std::string FontPath(const Session& session, const char* relPath) {
  if (session.data && session.data->Exists(relPath))
    if (auto p = session.data->Resolve(relPath)) return *p;
  engine::log::Warn("font {} is missing from the data folder", relPath);
  return {};
}

namespace {
// A popup whose Show asks for the collapsible banner's reload: its builder, with the reload
// pointed at the service layer.
template <typename Popup>
engine::LayoutBuilder WithBannerReload(engine::Node* (*build)(engine::Node*)) {
  // Only the function pointer is captured, so the returned builder can be stored and run many
  // times. The callback is set after build returns and is not yet there while the popup is being
  // built. A null node, or one without a Popup, is passed on unchanged.
  return [build](engine::Node* parent) -> engine::Node* {
    engine::Node* n = build(parent);
    if (auto* popup = n ? n->GetComponent<Popup>() : nullptr) {
      // The callback holds the world, not the popup or its node, so it depends only on the world
      // still being there.
      engine::World* w = &n->world();
      popup->reloadBanner = [w] { CoreUI::GameServices::ReloadBanner(*w); };
    }
    return n;
  };
}
// The confirm popup deletes a look's files through the coordinator and rebuilds the gallery.
engine::LayoutBuilder WithArchiveDelete(engine::LayoutBuilder build) {
  // Takes a LayoutBuilder, not a plain function pointer, so it can wrap a builder that is already
  // wrapped.
  return [build](engine::Node* parent) -> engine::Node* {
    engine::Node* n = build(parent);
    if (auto* popup = n ? n->GetComponent<CoreUI::ConfirmPopup>() : nullptr) {
      // The coordinator is looked up on each call, not captured, so the callback does nothing when
      // there is none at that moment.
      popup->deleteArchiveFile = [](int id) {
        if (auto* u = CoreUI::UIManager::Instance()) u->DeleteArchiveFile(id);
      };
      popup->reloadArchives = [] {
        // The gallery screen may not be open when a look is deleted; then there is no list to
        // rebuild.
        auto* u = CoreUI::UIManager::Instance();
        if (u && u->archivesScr) u->archivesScr->ReloadData();
      };
    }
    return n;
  };
}
}  // namespace

void RegisterGameLayouts(engine::World& world, Session& session, CoreUI::UIManager& ui) {
  auto* assets = world.Get<engine::Assets>();
  // The world must already provide Assets when this is called; otherwise no key is registered.
  if (!assets) {
    engine::log::Error("no asset service: no screen can be spawned");
    return;
  }
  (void)ui;
  Session* s = &session;
  // The battle's opponent: a second doll on the same skeleton, dressed at random when spawned.
  auto opponent = [s](engine::Node* parent) -> engine::Node* {
    engine::Node* n = parent->AddChild("Opponent");
    // The skeleton and the track names are read from the session when the opponent is spawned, not
    // when the key is registered, so they have to be loaded by then.
    auto* skel = n->AddComponent<engine::SkeletonRenderer>(s->doll);
    skel->unitScale = engine::SkeletonRenderer::kWorldUnitScale;
    auto* doll = n->AddComponent<SimpleDoll::CharacterController>();
    doll->skeletonAnimation = skel;
    doll->tracks = s->dollTracks;
    return n;
  };
  // For confirmPop the wrappers work from the inside out: the popup is built, then gets its banner
  // reload, then its two archive callbacks.
  assets->layouts().RegisterAll({
      {"opponent", opponent},
      {"homeScr", CoreUI::BuildHomeScreen},
      {"settingsPop", WithBannerReload<CoreUI::SettingsPopupController>(CoreUI::BuildSettingsPopup)},
      {"gameScr", CoreUI::BuildGameScreen},
      {"buyItemPop", WithBannerReload<CoreUI::BuyItemPopup>(CoreUI::BuildBuyItemPopup)},
      {"confirmPop", WithArchiveDelete(WithBannerReload<CoreUI::ConfirmPopup>(CoreUI::BuildConfirmPopup))},
      {"dropGiftPop", WithBannerReload<CoreUI::GiftDropPopup>(CoreUI::BuildGiftDropPopup)},
      {"hintPop", CoreUI::BuildHintPopup},
      {"avatarsPop", CoreUI::BuildAvatarsPopup},
      {"rateView", CoreUI::BuildRateView},
      {"randThemeScr", CoreUI::BuildRandomThemeScreen},
      {"pkScr", CoreUI::BuildPKScreen},
      {"scoringScr", CoreUI::BuildScoringScreen},
      {"pkCompletedScr", CoreUI::BuildPKCompletedScreen},
      {"leaderboardScr", CoreUI::BuildLeaderboardProgress},
      {"leaderboardPop", CoreUI::BuildRankingPopup},
      {"dailyPop", [s](engine::Node* parent) -> engine::Node* {
         // Written out here because this popup needs the session's data folder as well as the
         // banner reload.
         engine::Node* n = CoreUI::BuildDailyBonusPopup(parent);
         auto* popup = n ? n->GetComponent<CoreUI::DailyBonusPopupController>() : nullptr;
         if (!popup) return n;
         engine::World* w = &n->world();
         popup->reloadBanner = [w] { CoreUI::GameServices::ReloadBanner(*w); };
         // The seven rewards come with the packaged progression content.
         DataCore::ProgressionContent content;
         std::string why;
         // Read and parsed again at each spawn. A missing or unparsable file costs only the reward
         // names: the popup is still returned, and the warning gives the parser's reason or says
         // the file is missing.
         auto text = s->data ? s->data->ReadText(DataCore::ProgressionContent::PATH) : std::nullopt;
         if (text && DataCore::ProgressionContent::Parse(*text, &content, &why)) popup->itemNames = content.daily;
         else engine::log::Warn("daily bonus: no rewards to show ({})", text ? why : "the progression file is missing");
         return n;
       }},
      {"furnitureScr", CoreUI::BuildFurnitureScreen},
      {"insideRoomScr", CoreUI::BuildInsideRoomScreen},
      {"insideRoomPop", CoreUI::BuildInsideRoomPopup},
      {"bgSelectionScr", CoreUI::BuildBGSelectionScreen},
      {"archivesScr", CoreUI::BuildArchivesScreen},
      {"archivePop", CoreUI::BuildArchivePopup},
      {"collectionScr", CoreUI::BuildCollectionScreen},
  });
  // One layout per room, each read from its own room.json.
  for (int id = 1; id <= 3; ++id)
    assets->layouts().Register(CoreUI::AssetsManager::InsideRoomKey(id),
                               [id](engine::Node* parent) { return CoreUI::BuildInsideRoom(parent, id); });
}

}  // namespace game
