// Rooms in the shipped main scene (headless, a fresh profile, the packaged data): the room layer
// draws behind the doll, entering a room makes one room and its pictures, another room replaces
// it, and leaving drops its pictures at once; a stored piece shows on entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/app/App.h"
#include "engine/scene/World.h"
#include "game/app/Boot.h"
#include "game/character/CharacterController.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/home/HomeScreen.h"
#include "game/ui/screen/inside_room/InsideRoom.h"
#include "game/ui/screen/inside_room/InsideRoomScreen.h"
#include "tests/support/RealGame.h"

namespace {

namespace fs = std::filesystem;

fs::path DataDir() { return testsupport::PackagedDataDir(); }

struct Scene : testsupport::RealGame {
  Scene() : RealGame("rooms-scene") {}
};

size_t LiveRooms(CoreUI::AssetsManager& am) {
  size_t n = 0;
  for (const auto& c : am.furnitureTrans->children())
    if (!c->IsDestroying()) ++n;
  return n;
}

TEST(RoomScene, OneRoomAtATimeBehindTheDollAndItsPicturesGoWhenItIsLeft) {
  if (!fs::exists(DataDir() / "Rooms" / "1" / "room.json")) GTEST_SKIP() << "no rooms in " << DataDir();
  Scene s;
  ASSERT_TRUE(s.session);
  ASSERT_TRUE(s.RunUntil(
      [] {
        auto* u = CoreUI::UIManager::Instance();
        return u && u->homeScr && u->homeScr->node().activeInHierarchy();
      },
      20));
  auto* ui = CoreUI::UIManager::Instance();
  auto* am = CoreUI::AssetsManager::Instance();
  ASSERT_TRUE(am && am->furnitureTrans && ui->player);

  // Drawn before the doll (layers draw in registration order) and the interface.
  engine::World& w = s.app->world();
  EXPECT_EQ(am->furnitureTrans->EffectiveLayer(), w.Layer("Background"));
  EXPECT_LT(am->furnitureTrans->EffectiveLayer(), ui->player->node().EffectiveLayer());

  auto* db = DataCore::DataBaseManager::Instance();
  ASSERT_TRUE(db->SetChoosedFurnitureItemId(1, 1, 2) && db->SetAmountItemsFurnitureRoom(1, 1));
  ui->SpawnInsideRoomScreen(1);
  ASSERT_TRUE(s.RunUntil([&] { return ui->insideRoom && ui->insideRoom->PendingPictures() == 0; }, 5));
  s.Run(0.2);
  CoreUI::InsideRoom* room1 = ui->insideRoom.Get();
  EXPECT_EQ(room1->id, 1);
  EXPECT_EQ(room1->ShownVariant(1), 2);
  EXPECT_GT(room1->PictureCount(), 4u);  // the bare room's strips and more
  EXPECT_GT(room1->PictureBytes(), 0u);
  EXPECT_EQ(LiveRooms(*am), 1u);

  // The doll follows the pan every frame, by the room's rule.
  room1->content->SetAnchoredPosition({300, 0});
  s.app->RunFrame();
  EXPECT_NEAR(ui->player->node().localPosition().x,
              CoreUI::RoomRules::DollX(300, ui->UI_Width, ui->UI_Height, room1->mul), 1e-4f);
  EXPECT_GT(ui->player->node().localPosition().x, 7.0f);  // (300 + 500) / 100 on this 9:16 canvas

  // Room 2 replaces it.
  ui->SpawnInsideRoomScreen(2);
  ASSERT_TRUE(s.RunUntil([&] { return ui->insideRoom && ui->insideRoom->id == 2; }, 5));
  s.Run(0.2);
  EXPECT_EQ(LiveRooms(*am), 1u);
  EXPECT_EQ(ui->insideRoom->ShownVariant(1), 0);

  // Leaving: the coordinator forgets the room and its pictures are gone before the node is.
  CoreUI::InsideRoom* room2 = ui->insideRoom.Get();
  ASSERT_GT(room2->PictureCount(), 0u);
  am->ReleaseAllFurnitureRoom();
  EXPECT_FALSE(ui->insideRoom);
  EXPECT_EQ(room2->PictureCount(), 0u);  // the node itself goes at the end of the frame
  s.Run(0.1);
  EXPECT_EQ(LiveRooms(*am), 0u);
}

}  // namespace
