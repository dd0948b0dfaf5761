// What a skeleton puts in the draw list, and the SkeletonRenderer component on a node.
#include <gtest/gtest.h>

#include "SkeletonTestUtil.h"
#include "engine/scene/World.h"
#include "engine/skeleton/SkeletonDraw.h"
#include "engine/skeleton/SkeletonRenderer.h"

namespace engine {
namespace {

using testing_skeleton::LoadBasic;

// Stands in for a fading group: it halves the alpha in the draw context, and what is drawn below
// its node must inherit that.
struct HalfAlpha : Component {
  void OnPushDraw(DrawContext& ctx) override { ctx.alpha *= 0.5f; }
};

// Advances the caller's absolute clock by dt and runs the world's phases in order. The clock has
// to be kept between calls, since the world receives a time and not a step.
void Frame(World& w, double& clock, double dt = 1.0 / 60) {
  clock += dt;
  w.BeginFrame(clock);
  w.RunUpdate();
  w.RunCoroutines();
  w.RunLateUpdate();
  w.RunEndOfFrame();
}

// A small world with the doll at x 100 under a half-transparent root. The node and component
// pointers belong to the world, so they are valid only while this object lives and the doll is not
// destroyed.
struct Scene {
  World w;
  Node* doll;
  SkeletonRenderer* view;
  explicit Scene(std::shared_ptr<SkeletonData> data) {
    Node* root = w.CreateRoot("Root");
    root->AddComponent<HalfAlpha>();
    doll = root->AddChild("Doll");
    doll->SetLocalPosition({100, 0, 0});
    view = doll->AddComponent<SkeletonRenderer>(std::move(data));
  }
  // Collects into an empty list without running a frame, so changes made directly to the skeleton
  // can be checked without any animation or clock moving on.
  DrawList Draw() {
    DrawList list;
    w.CollectDraw(list);
    return list;
  }
};

TEST(SkeletonDraw, OneCommandPerVisibleSlotInDrawOrderWithMultipliedColours) {
  auto data = LoadBasic();
  ASSERT_NE(data, nullptr);
  Scene s(data);
  Skeleton& sk = *s.view->skeleton();
  // Only red is halved, so the skeleton's tint can be told apart from the slot's colour and from
  // the group's alpha in the products below.
  sk.color = Color(0.5f, 1, 1, 1);

  DrawList list = s.Draw();
  ASSERT_EQ(list.commands.size(), 3u) << "BACK, BODY, ARM; no hat in the default skin";
  EXPECT_EQ(list.commands[0].kind, DrawCommand::Kind::Quad);
  EXPECT_EQ(list.commands[2].kind, DrawCommand::Kind::Mesh);
  const float h = 128 / 255.0f;
  struct Row {
    const char* what;
    Color color;  // skeleton * slot * attachment, alpha also * 0.5 from the group
  };
  // For BODY the slot colour is h in every channel, about 0.502. Red is 0.5 * h = 0.251 and alpha
  // is h * 0.5 = 0.251, while green and blue stay at h.
  const Row rows[] = {{"BACK", {0.5f, 1, 1, 0.5f}}, {"BODY", {0.5f * h, h, h, h * 0.5f}}};
  for (size_t i = 0; i < 2; ++i) {
    const Color c = list.commands[i].color;
    EXPECT_NEAR(c.r, rows[i].color.r, 1e-5) << rows[i].what;
    EXPECT_NEAR(c.g, rows[i].color.g, 1e-5) << rows[i].what;
    EXPECT_NEAR(c.b, rows[i].color.b, 1e-5) << rows[i].what;
    EXPECT_NEAR(c.a, rows[i].color.a, 1e-5) << rows[i].what;
  }
  // The body quad: its rectangle centred at the bone (0, 100) plus (0, 40), the node at x 100.
  const DrawCommand& body = list.commands[1];
  EXPECT_EQ(body.local, (Rect{-16, -32, 32, 64}));
  EXPECT_EQ(body.src, (Rect{64, 0, 32, 64}));
  EXPECT_EQ(body.texture, nullptr) << "no renderer: no pixels, same commands";
  // The quad's local rectangle is centred on its own origin, so transforming (0, 0) gives the
  // centre: x = 100 + 0 and y = 100 + 40.
  const Vec2 centre = body.transform.Apply({0, 0});
  EXPECT_NEAR(centre.x, 100, 1e-4);
  EXPECT_NEAR(centre.y, 140, 1e-4);

  // The arm mesh: vertices through the arm bone (at (20, 130), turned 90 degrees, x doubled).
  const DrawCommand& arm = list.commands[2];
  ASSERT_EQ(arm.vertexCount, 4u);
  ASSERT_EQ(arm.indexCount, 6u);
  const DrawVertex& v0 = list.vertices[arm.firstVertex];
  // Doubling x and then turning by 90 degrees takes a bone-space point (x, y) to (20 - y, 130 +
  // 2x). The first vertex is at (0, 8) on the bone, which gives (12, 130), and the node adds 100
  // to x.
  EXPECT_NEAR(v0.pos.x, 112, 1e-4);
  EXPECT_NEAR(v0.pos.y, 130, 1e-4);
  EXPECT_FLOAT_EQ(v0.uv.x, 0.5f);
  EXPECT_NEAR(v0.color.r, 0.5f, 1e-6);
  EXPECT_NEAR(v0.color.a, 0.5f, 1e-6);
  EXPECT_EQ(arm.color, Color::White()) << "meshes carry their colour in the vertices";
  // The arm is the last command, so its indices run to the end of the shared array.
  EXPECT_EQ(std::vector<int>(list.indices.begin() + arm.firstIndex, list.indices.end()),
            (std::vector<int>{0, 1, 2, 2, 3, 0}));
  // With one sort key for all commands, sorting has no ground to move the skeleton's parts apart,
  // and the slot order decides what covers what.
  for (const DrawCommand& c : list.commands) {
    EXPECT_EQ(c.sortKey, list.commands[0].sortKey);
    EXPECT_EQ(c.clip, -1);
  }

  // A worn hat draws last; a reversed draw order reverses the commands; a clear slot is skipped.
  sk.SetSkin("hats/cap");
  list = s.Draw();
  ASSERT_EQ(list.commands.size(), 4u);
  EXPECT_EQ(list.commands[3].src, (Rect{0, 64, 64, 32}));
  EXPECT_EQ(list.commands[1].src, (Rect{96, 0, 32, 64})) << "the skin's own body replaces the default one";
  // The order becomes hat, ARM, BODY, BACK. With BODY at alpha 0 no command is made for it, so
  // three remain and BACK comes last.
  std::reverse(sk.drawOrder().begin(), sk.drawOrder().end());
  sk.FindSlot("BODY")->color.a = 0;
  list = s.Draw();
  ASSERT_EQ(list.commands.size(), 3u);
  EXPECT_EQ(list.commands[0].src, (Rect{0, 64, 64, 32}));
  EXPECT_EQ(list.commands[1].kind, DrawCommand::Kind::Mesh);
  EXPECT_EQ(list.commands[2].src, (Rect{0, 0, 64, 64}));
}

TEST(SkeletonDraw, UnitScaleAndMirroring) {
  auto data = LoadBasic();
  struct Case {
    const char* what;
    float unitScale, nodeScale;
    bool flip;
    Vec2 bodyCentre;  // layout space
  };
  // The unit scale and the node scale multiply. The world object's centre matches the UI view's
  // because the two cancel out, and at half size the body's height of 140 becomes 70 while the
  // node itself stays at x 100.
  for (const Case& c : {Case{"UI view", 1, 1, false, {100, 140}},
                        Case{"world object: 100 layout units per unit", SkeletonRenderer::kWorldUnitScale, 100,
                             false, {100, 140}},
                        Case{"half size", 0.5f, 1, false, {100, 70}},
                        Case{"mirrored", 1, 1, true, {100, 140}}}) {
    Scene s(data);
    s.doll->SetLocalScale(c.nodeScale);
    s.view->unitScale = c.unitScale;
    s.view->skeleton()->SetFlipX(c.flip);
    // Flipping changes only how world transforms are computed. No frame runs in this test, so
    // without this call the draw would still use the old ones.
    s.view->skeleton()->UpdateWorldTransform();
    DrawList list = s.Draw();
    ASSERT_EQ(list.commands.size(), 3u) << c.what;
    const Vec2 centre = list.commands[1].transform.Apply({0, 0});
    EXPECT_NEAR(centre.x, c.bodyCentre.x, 1e-3) << c.what;
    EXPECT_NEAR(centre.y, c.bodyCentre.y, 1e-3) << c.what;
    // Subtracting the centre leaves a pure direction. The body is centred on the mirror axis, so
    // its centre alone could not show a flip, but this vector changes sign. The arm, 12 to the
    // side, moves from x 112 to 88.
    const Vec2 right = list.commands[1].transform.Apply({10, 0}) - centre;
    EXPECT_NEAR(right.x, (c.flip ? -10 : 10) * c.unitScale * c.nodeScale, 1e-3) << c.what;
    const Vec2 arm = list.vertices[list.commands[2].firstVertex].pos;
    EXPECT_NEAR(arm.x, 100 + (c.flip ? -12 : 12) * c.unitScale * c.nodeScale, 1e-3) << c.what;
  }
}

TEST(SkeletonRenderer, AnimatesOnTheGameClockAndReportsBounds) {
  auto data = LoadBasic();
  struct Case {
    const char* what;
    float timeScale;
    bool unscaled;
    float armRotation;  // after one second of frames
  };
  // The arm stands at 90 degrees in the setup pose and at 180 one second into "wave". A paused
  // game must leave it at 90, unless the view follows unscaled time.
  for (const Case& c : {Case{"game time", 1, false, 180}, Case{"paused game", 0, false, 90},
                        Case{"UI view on real time while paused", 0, true, 180}}) {
    Scene s(data);
    double clock = 0;
    Frame(s.w, clock);
    s.w.time.timeScale = c.timeScale;
    s.view->useUnscaledTime = c.unscaled;
    s.view->state()->SetAnimation(0, "wave", true);
    for (int i = 0; i < 60; ++i) Frame(s.w, clock, 1.0 / 60);
    EXPECT_NEAR(s.view->skeleton()->FindBone("arm")->rotation, c.armRotation, 1.0) << c.what;
  }

  Scene s(data);
  const Rect setup = s.view->Bounds();
  s.view->state()->SetAnimation(0, "wave", false);
  // The state is advanced by hand, with no world frame to carry the pose over, so Refresh is
  // needed before the bounds can show it.
  s.view->state()->Update(1);
  s.view->Refresh();
  EXPECT_NE(s.view->Bounds(), setup) << "the raised arm moves the box";
  // Passing true asks for the box of the setup pose, which must not depend on the animation now
  // showing.
  EXPECT_EQ(s.view->Bounds(true), setup);

  s.view->raycastTarget = true;
  EXPECT_TRUE(s.view->IsRaycastTarget());
  // The points are in layout space, not relative to the node, so x 100 is the doll's own position
  // and 150 further on lies outside the figure.
  EXPECT_TRUE(s.view->RaycastHit({100, 0})) << "inside BACK, drawn around the node";
  EXPECT_FALSE(s.view->RaycastHit({100 + 150, 0}));
  auto hits = s.w.Raycast({100, 0});
  // Exactly one hit is expected: the root above the doll has a component too, but it must not show
  // up as a target.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].target, s.view);

  // Taking the data away leaves the component on its node, and collecting the draw list must then
  // simply pass over it.
  s.view->SetData(nullptr);
  EXPECT_FALSE(s.view->HasData());
  EXPECT_TRUE(s.Draw().commands.empty()) << "no data draws nothing";
}

}  // namespace
}  // namespace engine
