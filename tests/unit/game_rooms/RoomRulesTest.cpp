// The rooms' rules without their screens: the pan and the doll's follow on canvases of every
// shape, the dirt the first pieces cover, what finishing a room opens, the room list with its
// advertisement card and the cards' looks, and the room layouts the content build writes.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/DataFolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/ui/screen/furniture/FurnitureRules.h"
#include "game/ui/screen/inside_room/InsideRoom.h"
#include "game/ui/screen/inside_room/RoomRules.h"

namespace {

namespace rules = CoreUI::RoomRules;
namespace list = CoreUI::FurnitureRules;

struct PanCase {
  const char* shape;
  float w, h;
  float want;  // the doll's factor
};

TEST(RoomPan, TheDollFollowsWithRatioOverNineSixteenOnTallCanvasesAndTheRoomScaleOnWiderOnes) {
  // Canvases as the multi-screen rule sizes them (1080 wide and taller, or 1920 high and wider).
  const PanCase cases[] = {
      {"9:16", 1080, 1920, 1.0f},
      {"9:19.5", 1080, 2340, 2340.0f / 1080.0f / 1.7777778f},
      {"9:21", 1080, 2520, 2520.0f / 1080.0f / 1.7777778f},
      {"3:4", 1440, 1920, 1.0f},
      {"square", 1920, 1920, 1.0f},
  };
  for (const PanCase& c : cases) {
    SCOPED_TRACE(c.shape);
    const float mul = rules::Mul(c.h);
    EXPECT_NEAR(rules::PanFactor(c.w, c.h, mul), c.want, 1e-4f);
    // At rest the doll stands in the middle; a pan of 300 units moves her 3 / factor world units.
    EXPECT_NEAR(rules::DollX(rules::FIXED_X * mul, c.w, c.h, mul), 0.0f, 1e-4f);
    EXPECT_NEAR(rules::DollX(rules::FIXED_X * mul + 300, c.w, c.h, mul), 3.0f / c.want, 1e-4f);
  }
}

TEST(RoomPan, WiderThanNineSixteenTheFactorIsTheRoomScaleNotTheRatio) {
  // A 3:4 canvas whose room scale is not 1 tells the two rules apart: r / 1.78 would be 0.75.
  EXPECT_NEAR(rules::PanFactor(1440, 1920, 0.8f), 0.8f, 1e-6f);
  // Exactly 9:16 takes the ratio (1.0), whatever the room scale.
  EXPECT_NEAR(rules::PanFactor(1080, 1920, 0.5f), 1.0f, 1e-4f);
}

TEST(RoomPan, TheRoomPansHalfItsWidthBeyondTheScreenEitherWayAndPiecesAreClampedIntoIt) {
  EXPECT_EQ(rules::MaxXValue(1080, 1.0f), 1585);
  EXPECT_EQ(rules::MaxXValue(1440, 1.0f), 1405);
  EXPECT_EQ(rules::MaxXValue(1080, 2520.0f / 1920.0f), 2249);
  const int maxX = 1585;
  struct {
    int piece;
    float holderX;
    float want;
  } cases[] = {
      {1, 900, -500},    // floor and wall: the resting view
      {2, -900, -500},
      {5, 1000, -1000},  // under the piece
      {6, -1200, 1200},
      {7, 3000, -1585},  // past the end: as far as the room goes
      {8, -3000, 1585},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.piece);
    EXPECT_FLOAT_EQ(rules::PanTarget(c.piece, c.holderX, 1.0f, maxX), c.want);
  }
}

TEST(RoomDirt, PiecesOneTwoAndFourHideTheDirtyFloorWallAndClutter) {
  using D = rules::Dirt;
  struct {
    std::vector<int> placed;
    D want;
  } cases[] = {
      {{}, D{true, true, true}},
      {{1}, D{false, true, true}},
      {{2}, D{true, false, true}},
      {{4}, D{true, true, false}},
      {{3, 5, 6, 7, 8, 9, 10, 11, 12}, D{true, true, true}},  // no other piece cleans
      {{1, 2, 4}, D{false, false, false}},
  };
  for (const auto& c : cases) {
    std::array<int, rules::PIECES> chosen{};
    std::string name;
    for (int p : c.placed) {
      chosen[p - 1] = 2;
      name += std::to_string(p) + " ";
    }
    SCOPED_TRACE(name);
    EXPECT_EQ(rules::DirtShown(chosen), c.want);
  }
}

TEST(RoomUnlock, TheLastPieceOpensTheNextRoomAndTheLastRoomOpensNothing) {
  struct {
    int placed, current, unlocked, want;
  } cases[] = {
      {11, 1, 1, 1},  // not finished yet
      {12, 1, 1, 2},
      {12, 2, 2, 3},
      {12, 3, 3, 3},  // no room after the last
      {12, 1, 3, 3},  // finishing an earlier room never closes a later one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.placed) + " in room " + std::to_string(c.current));
    EXPECT_EQ(rules::UnlockedAfterPlacing(c.placed, 12, c.current, 3, c.unlocked), c.want);
  }
}

TEST(RoomList, TheAdvertisementCardFollowsTheLastOpenRoomWhenBothSwitchesAreOn) {
  const int ad = list::AD_CARD_ID;
  EXPECT_EQ(list::BuildList(3, 1, true), (std::vector<int>{1, ad, 2, 3}));
  EXPECT_EQ(list::BuildList(3, 2, true), (std::vector<int>{1, 2, ad, 3}));
  EXPECT_EQ(list::BuildList(3, 3, true), (std::vector<int>{1, 2, 3, ad}));
  EXPECT_EQ(list::BuildList(3, 3, false), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list::BuildList(3, 4, true), (std::vector<int>{1, 2, 3}));  // longer than the list
}

TEST(RoomList, CardsAreCurrentOpenOrLockedAndRoomOneIsAlwaysOpen) {
  using L = list::CardLook;
  struct {
    int room, current, unlocked;
    L want;
  } cases[] = {
      {1, 1, 1, L::Current}, {2, 1, 1, L::Locked}, {3, 1, 1, L::Locked},
      {1, 1, 2, L::Current}, {2, 1, 2, L::Open},   {3, 2, 3, L::Open},
      {1, 2, 2, L::Open},    {1, 3, 0, L::Open},   {3, 3, 3, L::Current},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("room " + std::to_string(c.room) + " current " + std::to_string(c.current) + " unlocked " +
                 std::to_string(c.unlocked));
    EXPECT_EQ(list::LookOf(c.room, c.current, c.unlocked), c.want);
  }
}

TEST(RoomPictures, PathsFollowTheRoomPieceAndVariant) {
  EXPECT_EQ(rules::ItemPath(1, 5, 2), "Rooms/Items/1/5_2.png");
  EXPECT_EQ(rules::ItemPath(3, 2, 1, "c"), "Rooms/Items/3/2_1c.png");
  EXPECT_EQ(rules::ThumbnailPath(2, 12, 1), "Rooms/Thumbnails/2/12_1.png");
  EXPECT_EQ(rules::IconPath(2, 7), "Rooms/Icons/2/7.png");
  EXPECT_EQ(rules::LabelPath(3), "Rooms/Labels/3.png");
  EXPECT_EQ(rules::PreviewPath(1), "Rooms/Preview/1.png");
  EXPECT_EQ(rules::ScenPath(2, 3), "Rooms/Scenery/2_3.jpg");
}

TEST(RoomPictures, TheBareRoomsStripsCoverItsWidthWithNoneWiderThanAPhoneTexture) {
  EXPECT_EQ(rules::TileEdge(0), 0);
  EXPECT_EQ(rules::TileEdge(rules::SCENERY_TILES), 4250);
  for (int i = 0; i < rules::SCENERY_TILES; ++i) {
    EXPECT_GT(rules::TileEdge(i + 1), rules::TileEdge(i));
    EXPECT_LE(rules::TileEdge(i + 1) - rules::TileEdge(i), 2048);
  }
}

// ---- the packaged layouts -------------------------------------------------------------------

struct Built {
  engine::World world;
  engine::DataFolder folder;
  CoreUI::InsideRoom* room = nullptr;
  explicit Built(const std::string& data, int id) : folder(data) {
    world.Provide<engine::DataFolder>(&folder);
    engine::Node* parent = world.CreateRoot("furnitureTrans");
    engine::Node* n = CoreUI::BuildInsideRoom(parent, id);
    room = n ? n->GetComponent<CoreUI::InsideRoom>() : nullptr;
  }
};

TEST(RoomLayout, EveryPackagedRoomHasTwelveNamedHoldersWithTheWallInFourPartsAndTheLastPieceRepeated) {
  namespace fs = std::filesystem;
  const fs::path data = PASTELIA_DATA_DIR;
  if (!fs::exists(data / "Rooms" / "1" / "room.json")) GTEST_SKIP() << "no rooms in " << data;
  for (int id = 1; id <= 3; ++id) {
    SCOPED_TRACE("room " + std::to_string(id));
    Built b(data.string(), id);
    ASSERT_NE(b.room, nullptr);
    ASSERT_EQ(b.room->items.size(), 12u);
    for (int i = 0; i < 12; ++i) {
      ASSERT_TRUE(b.room->items[i]);
      EXPECT_EQ(b.room->items[i]->name(), "Piece " + std::to_string(i + 1));
      EXPECT_FALSE(b.room->GetItemName(i).empty());
    }
    engine::Node* wall = b.room->items[1].Get();
    ASSERT_EQ(wall->ChildCount(), 4u);
    EXPECT_GE(wall->Child(2)->ChildCount(), 2u);  // part c at several spots
    EXPECT_GE(b.room->items[11]->ChildCount(), 2u);
    EXPECT_TRUE(b.room->dirtyFloor && b.room->dirtyWall && b.room->dirtyItem);
    EXPECT_EQ(b.room->GetItemName(12), "");
    EXPECT_EQ(b.room->GetItemName(-1), "");
  }
}

TEST(RoomLayout, AMissingLayoutGivesABareRoomWhoseHoldersAreStillThere) {
  namespace fs = std::filesystem;
  const fs::path empty = fs::temp_directory_path() / "pastelia_rooms_empty_data";
  fs::create_directories(empty);
  Built b(empty.string(), 2);
  ASSERT_NE(b.room, nullptr);
  ASSERT_EQ(b.room->items.size(), 12u);
  for (const auto& h : b.room->items) EXPECT_TRUE(h);
  // Showing a piece or panning to one in a bare room does nothing harmful.
  b.room->SetItemData(11, 1);
  b.room->SetItemData(20, 1);
  EXPECT_EQ(b.room->ShownVariant(12), 1);  // shown, with nothing to draw
  EXPECT_EQ(b.room->ShownVariant(13), 0);
}

}  // namespace
