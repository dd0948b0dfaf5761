// The two skeleton views: the interface skeleton (skins by name, the doll's look mirrored,
// animations on tracks, delayed actions, reset) and the state-machine skeleton (paint and stop
// states while active, normal, glowing and default skins, waiting for a skeleton to exist).
#include <gtest/gtest.h>

#include "DollFxFixture.h"
#include "engine/skeleton/Skeleton.h"
#include "game/character/CharacterController.h"
#include "game/skeleton/SkeletonAnimatorController.h"
#include "game/skeleton/SkeletonUIController.h"

using dollfx::Stage;

namespace {

// Null means either that the slot does not exist or that it shows nothing. The attachment belongs
// to the skeleton data, so two skeletons made from the same data return the same pointer for the
// same item.
const engine::Attachment* Shown(engine::SkeletonRenderer& r, const char* slot) {
  engine::Slot* s = r.skeleton()->FindSlot(slot);
  return s ? s->attachment : nullptr;
}

// A view in a canvas: skeleton units are layout units there.
struct ViewFixture : ::testing::Test {
  Stage stage;
  // Initialised from stage, so it has to stay declared after it.
  engine::Node* canvas = stage.world.CreateRoot("Canvas");
  engine::Node* viewNode = nullptr;
  engine::SkeletonRenderer* skeleton = nullptr;
  CoreUI::SkeletonUIController* view = nullptr;

  void SetUp() override {
    canvas->SetSizeDelta({1080, 1920});
    viewNode = canvas->AddChild("characterUI");
    skeleton = viewNode->AddComponent<engine::SkeletonRenderer>(dollfx::TestDollData());
    view = viewNode->AddComponent<CoreUI::SkeletonUIController>();
    view->characterUI = skeleton;
    // Starts hidden, so a test can tell which calls switch the view on.
    viewNode->SetActive(false);
  }
};

TEST_F(ViewFixture, SetSkinDropsBlanksAndShowsTheView) {
  // Blanks are dropped inside the name as well as at its ends, which gives "10_Shirt/Red".
  view->SetSkin(" 10_Shirt/ Red ");
  ASSERT_NE(skeleton->skeleton()->skin(), nullptr);
  EXPECT_EQ(skeleton->skeleton()->skin()->name(), "10_Shirt/Red");
  ASSERT_NE(Shown(*skeleton, "TOP"), nullptr) << "slots re-resolved after the change";
  // The default skin has nothing for TOP, so this red box can only come from the shirt skin.
  EXPECT_EQ(Shown(*skeleton, "TOP")->color, engine::Color::FromHex("#FF0000"));
  EXPECT_TRUE(viewNode->activeSelf());

  // The tint is a marker: the unknown name must leave the skin alone and yet put the slots back to
  // their setup colour, which is white for HEAD.
  skeleton->skeleton()->FindSlot("HEAD")->color = engine::Color(1, 0, 0);
  view->SetSkin("NoSuchSkin");
  EXPECT_EQ(skeleton->skeleton()->skin()->name(), "10_Shirt/Red") << "an unknown skin keeps the current one";
  EXPECT_EQ(skeleton->skeleton()->FindSlot("HEAD")->color, engine::Color::White()) << "slots back to setup";
}

TEST_F(ViewFixture, MirrorsTheDollsLookAsACopy) {
  engine::Node* dollNode = stage.AddDoll();
  auto* doll = dollNode->AddComponent<SimpleDoll::CharacterController>();
  // "BASE" stands for an entry without an item; further down, putting it back in entry 9 takes the
  // shirt off.
  doll->combinedSkins.assign(21, "BASE");
  doll->combinedSkins[9] = "10_Shirt/Red";
  stage.Step();  // the doll draws its outfit at start
  doll->ChangeColorItem("HEAD", 0.2f, 0.4f, 0.6f, 1);

  view->MirrorDoll(*doll);
  EXPECT_TRUE(viewNode->activeSelf());
  ASSERT_NE(Shown(*skeleton, "TOP"), nullptr);
  // Both skeletons use the one shared instance of the test data, so the same shirt is the same
  // pointer.
  EXPECT_EQ(Shown(*skeleton, "TOP"), Shown(*doll->skeletonAnimation, "TOP")) << "the same shirt";
  EXPECT_EQ(skeleton->skeleton()->FindSlot("HEAD")->color, engine::Color(0.2f, 0.4f, 0.6f, 1)) << "the same tint";

  // The doll changes afterwards: the view keeps the look it was given.
  doll->combinedSkins[9] = "BASE";
  // Changing the list does not redraw the doll by itself; DrawOutfit applies it.
  doll->DrawOutfit();
  EXPECT_EQ(Shown(*doll->skeletonAnimation, "TOP"), nullptr);
  // One more frame, so that a view which followed the doll every frame would lose the shirt here.
  stage.Step();
  EXPECT_NE(Shown(*skeleton, "TOP"), nullptr);
  EXPECT_EQ(skeleton->skeleton()->FindSlot("HEAD")->color, engine::Color(0.2f, 0.4f, 0.6f, 1));
}

TEST_F(ViewFixture, PlaysAnimationsOnTheirTracksOnceOrLooping) {
  viewNode->SetActive(true);
  view->PlayAnimationLooped("idle", 0);
  view->PlayAnimationNoLoop("wave", 1);
  const engine::TrackEntry* t0 = skeleton->state()->Current(0);
  const engine::TrackEntry* t1 = skeleton->state()->Current(1);
  ASSERT_TRUE(t0 && t1);
  EXPECT_EQ(t0->name(), "idle");
  EXPECT_TRUE(t0->loop);
  EXPECT_EQ(t1->name(), "wave");
  EXPECT_FALSE(t1->loop);
  // 0.7 s is chosen to fall between the two lengths: "wave" lasts 0.5 s and is through, "idle"
  // lasts 1 s and has not finished its first round.
  stage.Run(0.7);
  EXPECT_TRUE(skeleton->state()->Current(1)->complete) << "the one-shot played through";
  EXPECT_FALSE(skeleton->state()->Current(0)->complete);

  view->ResetAnim();
  EXPECT_EQ(skeleton->state()->Current(0), nullptr);
  EXPECT_EQ(skeleton->state()->Current(1), nullptr);
  // "wave" turns the head by up to 10 degrees, so zero shows that the pose was reset and not just
  // the tracks cleared.
  EXPECT_FLOAT_EQ(skeleton->skeleton()->FindBone("head")->rotation, 0.0f) << "back in the setup pose";
}

TEST_F(ViewFixture, DelayedActionsRunAfterTheirTimeOrFrames) {
  viewNode->SetActive(true);
  struct Case {
    const char* name;
    std::function<void(std::function<void()>)> start;
    // Counts the frames after the one in which the action was started; -1 means that it runs
    // inside the call.
    int framesBefore;  // whole frames that pass without the action
  };
  // The type of the first argument picks the overload: a float is a delay in seconds, an int a
  // number of frame ends. Dropping the f from 0.5f or 0.0f would change which one is meant.
  const Case cases[] = {
      {"0 s: at once", [&](auto act) { view->StartDelayAction(0.0f, act); }, -1},
      {"0 frames: at once", [&](auto act) { view->StartDelayAction(0, act); }, -1},
      {"0.5 s", [&](auto act) { view->StartDelayAction(0.5f, act); }, 29},
      {"1 frame end", [&](auto act) { view->StartDelayAction(1, act); }, 0},
      {"3 frame ends", [&](auto act) { view->StartDelayAction(3, act); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int runs = 0;
    int framesSeen = 0;
    bool ranDuringCall = false;
    // Started in the middle of a frame, so the end of this same frame already counts. One frame
    // end therefore means no further frame, and three mean two more.
    stage.StepWith([&] {
      c.start([&] { ++runs; });
      // Read before the frame ends, to tell an action that ran in the call from one that ran at
      // this frame's end.
      ranDuringCall = runs == 1;
    });
    if (c.framesBefore < 0) {
      EXPECT_TRUE(ranDuringCall);
      continue;
    }
    EXPECT_FALSE(ranDuringCall);
    // Stops after 120 frames, 2 s, so an action that does not come fails the count below and does
    // not hang the test.
    while (runs == 0 && framesSeen < 120) {
      if (runs == 0) ++framesSeen;
      stage.Step();
    }
    EXPECT_EQ(runs, 1);
    // One frame of tolerance, because adding up sixtieths of a second may reach 0.5 s a frame
    // early or late.
    EXPECT_NEAR(framesSeen, c.framesBefore, 1);
  }
}

// The state-machine view, with "Paint" a one-shot that settles into "Idle".
struct AnimatorFixture : ::testing::Test {
  Stage stage;
  engine::Node* node = stage.world.CreateRoot("Brush");
  engine::SkeletonRenderer* skeleton = nullptr;
  CoreUI::SkeletonAnimator* anim = nullptr;
  CoreUI::SkeletonAnimatorController* ctrl = nullptr;

  void SetUp() override {
    // The parts are wired up while the node is inactive, so the states and the entry state are
    // known when it first becomes active.
    node->SetActive(false);
    skeleton = node->AddComponent<engine::SkeletonRenderer>(dollfx::TestDollData());
    anim = node->AddComponent<CoreUI::SkeletonAnimator>();
    anim->skeleton = skeleton;
    anim->states["Idle"] = {"idle", true, 0, ""};
    // The first field is the animation, the second whether it loops and the last the state that
    // follows. A looping state has no follower here.
    anim->states["Paint"] = {"paint", false, 0, "Idle"};
    anim->states["Stop"] = {"stop", true, 0, ""};
    anim->entryState = "Idle";
    ctrl = node->AddComponent<CoreUI::SkeletonAnimatorController>();
    ctrl->myAnim = anim;
    ctrl->animatedSkeleton = skeleton;
  }
};

TEST_F(AnimatorFixture, PaintAndStopPlayOnlyWhileActive) {
  ctrl->PaintAnim();
  EXPECT_EQ(anim->CurrentState(), "") << "an inactive object plays nothing";
  node->SetActive(true);
  // The entry state is checked after the first active frame, not straight after switching the node
  // on.
  stage.Step();
  EXPECT_EQ(anim->CurrentState(), "Idle");
  ctrl->PaintAnim();
  EXPECT_EQ(anim->CurrentState(), "Paint");
  EXPECT_EQ(skeleton->state()->Current(0)->name(), "paint");
  // "paint" lasts 0.5 s, so after 0.7 s the state machine must have moved on without another call.
  stage.Run(0.7);
  EXPECT_EQ(anim->CurrentState(), "Idle") << "the one-shot moves on to its next state";
  ctrl->StopAnim();
  EXPECT_EQ(anim->CurrentState(), "Stop");
  EXPECT_EQ(skeleton->state()->Current(0)->name(), "stop");
  // Switched off again, the call is ignored and the last state stays as it was.
  node->SetActive(false);
  ctrl->PaintAnim();
  EXPECT_EQ(anim->CurrentState(), "Stop");
}

TEST_F(AnimatorFixture, SkinsByKindAndId) {
  node->SetActive(true);
  stage.Step();
  // A null topColor means that TOP must be empty.
  struct Case {
    std::function<void()> call;
    const char* skin;
    const char* topColor;
  };
  // The id is added to the kind's name, so 3 gives "Normal_3" and "Glow_3". The cases run in this
  // order on one skeleton, so the default skin also has to clear the top left by the glowing one.
  const Case cases[] = {
      {[&] { ctrl->SetNormalColorSkin(3); }, "Normal_3", "#00FF00"},
      {[&] { ctrl->SetGlowColorSkin(3); }, "Glow_3", "#FFFF00"},
      {[&] { ctrl->SetDefaultStencilBrushSkin(); }, "default", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    c.call();
    ASSERT_NE(skeleton->skeleton()->skin(), nullptr);
    EXPECT_EQ(skeleton->skeleton()->skin()->name(), c.skin);
    const engine::Attachment* top = Shown(*skeleton, "TOP");
    if (c.topColor) {
      ASSERT_NE(top, nullptr);
      EXPECT_EQ(top->color, engine::Color::FromHex(c.topColor));
    } else {
      EXPECT_EQ(top, nullptr) << "the default skin has no top";
    }
  }
  // The data has no "Glow_99", so the default skin from the last case must still be there.
  ctrl->SetGlowColorSkin(99);
  EXPECT_EQ(skeleton->skeleton()->skin()->name(), "default") << "a missing skin changes nothing";
}

TEST_F(AnimatorFixture, NormalSkinWaitsForTheSkeletonWhenActive) {
  // Takes the skeleton away, so the skin request below has nothing to act on yet.
  skeleton->SetData(nullptr);
  node->SetActive(true);
  stage.Step();
  ctrl->SetNormalColorSkin(3);
  // 12 frames without a skeleton: the request has to stay pending for more than one frame.
  stage.Run(0.2);
  skeleton->SetData(dollfx::TestDollData());
  // Still no skin, since the waiting request is only looked at again when a frame runs.
  EXPECT_EQ(skeleton->skeleton()->skin(), nullptr);
  stage.Step();
  ASSERT_NE(skeleton->skeleton()->skin(), nullptr);
  EXPECT_EQ(skeleton->skeleton()->skin()->name(), "Normal_3");

  // Inactive, nothing waits: a skeleton arriving later keeps its own skin.
  skeleton->SetData(nullptr);
  node->SetActive(false);
  ctrl->SetNormalColorSkin(3);
  skeleton->SetData(dollfx::TestDollData());
  node->SetActive(true);
  // Several frames, so a request that was kept while inactive would have had time to apply its
  // skin.
  stage.Run(0.1);
  EXPECT_EQ(skeleton->skeleton()->skin(), nullptr);
}

}  // namespace

namespace {

TEST(SkeletonViewBuild, ViewsAreBuiltHiddenOrReadyInTheirCanvas) {
  Stage stage;
  engine::Node* canvas = stage.world.CreateRoot("Canvas");
  canvas->SetSizeDelta({1080, 1920});
  auto* view = CoreUI::SkeletonUIController::Build(canvas, "characterUI", dollfx::TestDollData(), {0, -600}, 0.8f);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->node().activeSelf()) << "hidden until it has something to show";
  ASSERT_TRUE(view->characterUI);
  EXPECT_EQ(view->characterUI->unitScale, 1.0f) << "skeleton units are layout units in a canvas";
  EXPECT_TRUE(view->characterUI->useUnscaledTime);
  view->SetSkin("10_Shirt/Red");
  EXPECT_TRUE(view->node().activeSelf());
  // Pausing stops scaled time only; the view was built on unscaled time and must go on playing.
  stage.world.time.timeScale = 0;
  view->PlayAnimationLooped("idle", 0);
  stage.Run(0.5);
  EXPECT_GT(view->characterUI->state()->Current(0)->time, 0.3f) << "keeps moving while the game is paused";

  // Takes its states and entry state up front, so unlike the first view it needs no later call
  // before it is ready.
  auto* brush = CoreUI::SkeletonAnimatorController::Build(
      canvas, "brush", dollfx::TestDollData(), {{"Idle", {"idle", true, 0, ""}}, {"Paint", {"paint", false, 0, "Idle"}}},
      "Idle", {0, 0}, 1);
  ASSERT_NE(brush, nullptr);
  // Back to running time before the state machine takes its first frame.
  stage.world.time.timeScale = 1;
  stage.Step();
  ASSERT_TRUE(brush->myAnim);
  EXPECT_EQ(brush->myAnim->CurrentState(), "Idle");
  brush->PaintAnim();
  EXPECT_EQ(brush->myAnim->CurrentState(), "Paint");
}

}  // namespace
