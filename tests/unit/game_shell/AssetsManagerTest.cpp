// The spawner: one instance per live reference, group releases that destroy what they replace
// and empty the coordinator's references at once, rooms swapped by id, failed layouts that
// leave the current screen in place.
#include <gtest/gtest.h>

#include <memory>

#include "ShellFixture.h"
#include "engine/assets/Assets.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "game/ui/manager/AssetsManager.h"

namespace {

using CoreUI::AssetsManager;
using Group = CoreUI::AssetsManager::Group;
using shelltest::Shell;

// A screen component standing for any spawned screen: the bind step finds it on the instance.
struct Marker : engine::Component {
  // Tells which layout built the instance, for instance room1 or room2.
  std::string key;
};

// The Ref members play the part of the coordinator's references: the manager fills and empties
// them through the callbacks from Bind. A spawn completes over later frames, so a test calls
// Request and then Frames before it looks at the result.
struct SpawnerTest : ::testing::Test {
  Shell s{false};
  std::unique_ptr<engine::Assets> assets;
  AssetsManager* am = nullptr;
  engine::Ref<Marker> refA, refB, refPopup, refPopup2;
  int built = 0;

  void SetUp() override {
    assets = std::make_unique<engine::Assets>(s.world, engine::DataFolder{}, nullptr);
    for (const char* key : {"homeScr", "gameScr", "hintPop", "settingsPop", "room1", "room2", "brokenScr"}) {
      // `key` is captured by value because the builder runs long after the loop has moved on.
      assets->layouts().Register(key, [this, key](engine::Node* parent) {
        ++built;
        // Counted as a build but gives no node. This is a registered layout that fails while
        // building, a different path from a key that was never registered.
        if (std::string(key) == "brokenScr") return static_cast<engine::Node*>(nullptr);
        engine::Node* n = parent->AddChild(key);
        n->AddComponent<Marker>()->key = key;
        return n;
      });
    }
    engine::Node* n = s.root->AddChild("AssetsManager");
    am = n->AddComponent<AssetsManager>();
    // Each group spawns under its own parent, which lets a test count children to see that a
    // replaced node was really destroyed and not merely forgotten.
    am->screenTrans = n->AddChild("screens");
    am->popupTrans = n->AddChild("popups");
    am->assetTrans = n->AddChild("assets");
    am->furnitureTrans = n->AddChild("rooms");
  }
  // Clears the static instance while the world still exists, so the next test starts with its own
  // manager.
  void TearDown() override { AssetsManager::ResetInstance(); }

  // Three callbacks, in order: whether the instance is alive, bind it once made, and empty the
  // reference on release. `ref` is held by reference, so it must outlive any release that may
  // still reach it. The bind step asks Current(g) for the node instead of using its argument, so
  // Current has to be up to date by then.
  AssetsManager::Binding Bind(engine::Ref<Marker>& ref, Group g) {
    return {[&ref] { return static_cast<bool>(ref); },
            [this, &ref, g](engine::Node*) { ref = am->Current(g)->GetComponent<Marker>(); },
            [&ref] { ref.Reset(); }};
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) s.Step();
  }
};

TEST_F(SpawnerTest, ASecondRequestForALiveInstanceMakesNothingAndActsAtOnce) {
  int acted = 0;
  // The `true` asks for a replacing spawn, one that releases what the group holds. With the
  // instance alive, the second request below neither releases nor builds, which is why one build
  // and one list entry remain.
  am->Request(Group::Screens, "homeScr", true, Bind(refA, Group::Screens), [&] { ++acted; });
  EXPECT_EQ(acted, 0) << "made on a later frame";
  Frames(4);
  ASSERT_TRUE(refA);
  EXPECT_EQ(acted, 1);
  EXPECT_FALSE(refA->node().activeSelf()) << "inactive until its Show";
  am->Request(Group::Screens, "homeScr", true, Bind(refA, Group::Screens), [&] { ++acted; });
  EXPECT_EQ(acted, 2);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(am->lstLoadedScreen.size(), 1u);
}

TEST_F(SpawnerTest, AReleasingScreenDestroysStackedScreensAndPopupsAndEmptiesTheirReferences) {
  // `false` stacks the screen without releasing others, and an empty action is accepted.
  am->Request(Group::Screens, "gameScr", false, Bind(refB, Group::Screens), {});
  Frames(4);
  am->Request(Group::Popups, "hintPop", true, Bind(refPopup, Group::Popups), {});
  Frames(4);
  ASSERT_TRUE(refB);
  ASSERT_TRUE(refPopup);

  am->Request(Group::Screens, "homeScr", true, Bind(refA, Group::Screens), {});
  // No frame runs between the request and this check, so the reference must be emptied inside
  // Request itself.
  EXPECT_FALSE(refB) << "emptied in the release step, not a frame later";
  EXPECT_FALSE(refPopup);
  Frames(4);
  ASSERT_TRUE(refA);
  EXPECT_EQ(am->lstLoadedScreen.size(), 1u);
  EXPECT_TRUE(am->lstLoadedPopup.empty());
  EXPECT_EQ(am->screenTrans->ChildCount(), 1u);
}

TEST_F(SpawnerTest, APopupThatHasToBeMadeDestroysTheShowingPopup) {
  am->Request(Group::Popups, "hintPop", true, Bind(refPopup, Group::Popups), {});
  Frames(4);
  am->Request(Group::Popups, "settingsPop", true, Bind(refPopup2, Group::Popups), {});
  Frames(4);
  EXPECT_FALSE(refPopup);
  EXPECT_TRUE(refPopup2);
  // One child left shows that the old popup's node is gone too, not just the reference to it.
  EXPECT_EQ(am->popupTrans->ChildCount(), 1u);
}

TEST_F(SpawnerTest, AnUnknownLayoutLeavesEverythingAsItWasAndNeverActs) {
  int acted = 0;
  engine::Ref<Marker> none;
  am->Request(Group::Screens, "noSuchScreen", false, Bind(none, Group::Screens), [&] { ++acted; });
  Frames(4);
  EXPECT_EQ(acted, 0);
  EXPECT_FALSE(none);
  EXPECT_TRUE(am->lstLoadedScreen.empty());
}

// A replacing spawn that cannot make its screen must not take the current one away: the player
// would be left on an empty canvas (the debug overlay's screen buttons could do it).
TEST_F(SpawnerTest, AReplacingSpawnThatCannotMakeItsScreenLeavesTheCurrentOneInPlace) {
  struct Case {
    const char* what;
    const char* key;
  };
  const Case cases[] = {{"a key with no layout", "noSuchScreen"}, {"a layout whose build fails", "brokenScr"}};
  for (const Case& c : cases) {
    // Both cases share one fixture, so each begins by clearing the groups and giving the
    // destruction two frames to finish.
    am->ReleaseAllScreen();
    am->ReleaseAllPopup();
    Frames(2);
    am->Request(Group::Screens, "homeScr", true, Bind(refA, Group::Screens), {});
    Frames(4);
    // Not a replacing request, so the home screen stays beneath the popup and both can be checked
    // afterwards.
    am->Request(Group::Popups, "hintPop", false, Bind(refPopup, Group::Popups), {});
    Frames(4);
    ASSERT_TRUE(refA) << c.what;
    ASSERT_TRUE(refPopup) << c.what;
    // Remembered by address: a rebuilt homeScr would also fill refA, and only the address tells it
    // from the original.
    engine::Node* home = &refA->node();

    int acted = 0;
    engine::Ref<Marker> none;
    am->Request(Group::Screens, c.key, true, Bind(none, Group::Screens), [&] { ++acted; });
    // Two frames more than a normal spawn is given here, so that a late release or a late action
    // would still be caught.
    Frames(6);
    EXPECT_EQ(acted, 0) << c.what;
    EXPECT_FALSE(none) << c.what;
    ASSERT_TRUE(refA) << c.what << ": the coordinator still holds the current screen";
    EXPECT_EQ(&refA->node(), home) << c.what << ": the same instance, not a new one";
    EXPECT_TRUE(refPopup) << c.what << ": and the popup over it";
    EXPECT_EQ(am->lstLoadedScreen.size(), 1u) << c.what;
    EXPECT_EQ(am->lstLoadedPopup.size(), 1u) << c.what;
    EXPECT_EQ(am->Current(Group::Screens), home) << c.what;
    EXPECT_EQ(am->screenTrans->ChildCount(), 1u) << c.what;

    // The screen put back is released as usual by the next replacing spawn.
    am->Request(Group::Screens, "gameScr", true, Bind(refB, Group::Screens), {});
    EXPECT_FALSE(refA) << c.what;
    Frames(4);
    EXPECT_TRUE(refB) << c.what;
    EXPECT_EQ(am->screenTrans->ChildCount(), 1u) << c.what;
    refB.Reset();
  }
}

TEST_F(SpawnerTest, AFailingActionIsDroppedAndTheInstanceStays) {
  // The action runs inside Frames, so an exception the manager let through would end the test
  // there. The screen was bound before its action ran and stays bound.
  am->Request(Group::Screens, "homeScr", true, Bind(refA, Group::Screens), [] { throw std::runtime_error("boom"); });
  Frames(4);
  EXPECT_TRUE(refA);
}

TEST_F(SpawnerTest, RoomsReplaceEachOther) {
  engine::Ref<Marker> room;
  am->Request(Group::Rooms, "room1", true, Bind(room, Group::Rooms), {});
  Frames(4);
  ASSERT_TRUE(room);
  EXPECT_EQ(room->key, "room1");
  // The alive check is left empty on purpose. `room` still holds room1, so the one from Bind would
  // answer true and the manager would take room2 as already made. Rooms share one reference, and
  // the key alone tells them apart.
  am->Request(Group::Rooms, "room2", true, {{}, [&](engine::Node*) { room = am->Current(Group::Rooms)->GetComponent<Marker>(); }, [&] { room.Reset(); }}, {});
  Frames(4);
  ASSERT_TRUE(room);
  EXPECT_EQ(room->key, "room2");
  EXPECT_EQ(am->furnitureTrans->ChildCount(), 1u);
}

// On the real clock a layout's pictures arrive after it is built: its action (the Show) waits
// for them, runs anyway once the wait is too long, and never runs for a screen released
// meanwhile.
TEST_F(SpawnerTest, TheActionWaitsForTheLayoutsPicturesToArrive) {
  engine::RendererSettings settings;
  settings.headless = true;
  settings.width = settings.height = 16;
  auto renderer = engine::Renderer::Create(settings);
  ASSERT_NE(renderer, nullptr);
  engine::TexturePtr picture;
  // `picture` is captured by reference, so each round's build uses the texture made for that
  // round.
  assets->layouts().Register("picturesScr", [&picture](engine::Node* parent) {
    engine::Node* n = parent->AddChild("picturesScr");
    n->AddComponent<Marker>()->key = "picturesScr";
    n->AddChild("icon")->AddComponent<engine::Image>()->sprite = engine::Sprite::Whole(picture);
    return n;
  });
  auto fill = [&] {
    engine::Bitmap px;
    px.Resize(4, 4);
    // Pixels go into the texture object that the layout's sprite already holds, so the waiting
    // screen sees them without being bound again.
    picture->TakePixelsFrom(*renderer->CreateTexture(px, "icon"));
  };
  enum class Then { Arrives, NeverArrives, Released };
  for (Then then : {Then::Arrives, Then::NeverArrives, Then::Released}) {
    SCOPED_TRACE(static_cast<int>(then));
    // A new pending texture for each round, since the one from the Arrives round has its pixels by
    // the end.
    picture = renderer->PendingTexture("icon", 4, 4);
    engine::Ref<Marker> ref;
    int acted = 0;
    am->Request(Group::Screens, "picturesScr", true, Bind(ref, Group::Screens), [&] { ++acted; });
    // Far more frames than the four an ordinary spawn gets, so an action that has not run by now
    // is held back by the picture and not by the build.
    Frames(30);
    ASSERT_TRUE(ref) << "made and bound";
    EXPECT_EQ(acted, 0) << "its picture is still on its way";
    switch (then) {
      case Then::Arrives:
        fill();
        Frames(2);
        EXPECT_EQ(acted, 1);
        break;
      case Then::NeverArrives:
        // The two runs bracket the limit. Stopping 0.6 s short allows for the waiting already done
        // during the 30 frames, and the further 0.2 s has to cross it.
        s.Run(AssetsManager::kPictureWaitSeconds - 0.6);
        EXPECT_EQ(acted, 0);
        s.Run(0.2);
        EXPECT_EQ(acted, 1) << "a picture that never comes holds no screen for ever";
        break;
      case Then::Released:
        am->ReleaseAllScreen();
        // Runs past the full limit, so the timeout cannot fire the action of a released screen
        // either.
        s.Run(AssetsManager::kPictureWaitSeconds + 0.5);
        EXPECT_EQ(acted, 0);
        EXPECT_FALSE(am->IsLoading("picturesScr"));
        break;
    }
    // Released while `ref` is still in scope, because the binding empties it by reference.
    am->ReleaseAllScreen();
    Frames(2);
  }
}

}  // namespace
