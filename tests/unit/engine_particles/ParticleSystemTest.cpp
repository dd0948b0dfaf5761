// Particle emission, lifetimes, caps, play/stop, shapes, spaces and the draw list they make.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

class ParticlesTest : public ::testing::Test {
 protected:
  ParticleSystem* Make(Node* on = nullptr) {
    Node* n = on ? on : world.CreateRoot("Fx");
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->rate = 0;
    ps->lifetime = 10;
    ps->startSpeed = 0;
    return ps;
  }
  void Frame(float dt) {
    clock += dt;
    world.BeginFrame(clock);
    world.RunUpdate();
    world.RunLateUpdate();
    world.RunEndOfFrame();
  }
  DrawList Draw() {
    DrawList list;
    world.CollectDraw(list);
    return list;
  }

  World world;
  double clock = 0;
};

TEST_F(ParticlesTest, BurstsFireOncePerCycleLoopingOrNot) {
  struct Case {
    bool looping;
    std::vector<float> steps;
    size_t count;
    bool emitting;
  } cases[] = {
      {false, {0}, 5, true},                 // the burst at 0 fires on the first step
      {false, {0.25f}, 5, true},
      {false, {0.25f, 0.25f}, 15, true},     // reaches the burst at 0.5
      {false, {0.5f, 0.5f}, 15, false},      // one cycle, then no more
      {false, {0.5f, 0.5f, 0.5f, 0.5f}, 15, false},
      {true, {0.5f, 0.5f}, 20, true},        // the new cycle's burst at 0
      {true, {0.5f, 0.5f, 0.5f}, 30, true},
      {true, {0.75f, 0.75f}, 30, true},      // a step across the cycle's end fires both
  };
  for (const Case& c : cases) {
    World w;
    auto* ps = w.CreateRoot("Fx")->AddComponent<ParticleSystem>();
    ps->rate = 0;
    ps->lifetime = 100;
    ps->duration = 1;
    ps->looping = c.looping;
    ps->bursts = {{0.5f, 10}, {0, 5}, {1.5f, 99}};  // out of order; the last is past the cycle
    ps->Play();
    for (float dt : c.steps) ps->Simulate(dt);
    EXPECT_EQ(ps->ParticleCount(), c.count) << "looping " << c.looping << ", " << c.steps.size() << " steps";
    EXPECT_EQ(ps->IsEmitting(), c.emitting) << "looping " << c.looping << ", " << c.steps.size() << " steps";
    EXPECT_TRUE(ps->IsPlaying());
  }
}

TEST_F(ParticlesTest, RateCarriesFractionsAcrossSteps) {
  auto* ps = Make();
  ps->rate = 10;
  ps->duration = 5;
  ps->Play();
  ps->Simulate(0.25f);
  EXPECT_EQ(ps->ParticleCount(), 2u);  // 2.5 due
  ps->Simulate(0.25f);
  EXPECT_EQ(ps->ParticleCount(), 5u);
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->ParticleCount(), 10u);
}

TEST_F(ParticlesTest, ParticlesExpireAtTheEndOfTheirLifeAndAOneShotThenEnds) {
  auto* ps = Make();
  ps->looping = false;
  ps->duration = 0.5f;
  ps->lifetime = 1;
  ps->bursts = {{0, 3}};
  ps->Play();
  ps->Simulate(0);
  ps->Simulate(0.5f);
  ps->Simulate(0.25f);
  EXPECT_EQ(ps->ParticleCount(), 3u);
  EXPECT_TRUE(ps->IsPlaying()) << "still playing while particles live";
  EXPECT_FALSE(ps->IsEmitting());
  ps->Simulate(0.25f);
  EXPECT_EQ(ps->ParticleCount(), 0u);
  EXPECT_FALSE(ps->IsPlaying());

  // Random lifetimes stay within their range.
  ps->lifetime = {0.5f, 1.0f};
  ps->bursts = {{0, 50}};
  ps->Play();
  ps->Simulate(0);
  ps->Simulate(0.49f);
  EXPECT_EQ(ps->ParticleCount(), 50u);
  ps->Simulate(0.51f);
  EXPECT_EQ(ps->ParticleCount(), 0u);
}

TEST_F(ParticlesTest, LiveParticlesAreCapped) {
  auto* ps = Make();
  ps->maxParticles = 50;
  ps->bursts = {{0, 80}};
  ps->rate = 1000;
  ps->Play();
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->ParticleCount(), 50u);
  ps->Emit(10);
  EXPECT_EQ(ps->ParticleCount(), 50u);
}

TEST_F(ParticlesTest, StopWithAndWithoutClearAndPlayRestarts) {
  auto* ps = Make();
  ps->looping = true;
  ps->lifetime = 1;
  ps->bursts = {{0, 4}};
  ps->Play();
  ps->Simulate(0.5f);
  ps->Stop();
  EXPECT_EQ(ps->ParticleCount(), 4u) << "stopping lets them live out";
  EXPECT_TRUE(ps->IsPlaying());
  ps->Simulate(1.0f);
  EXPECT_EQ(ps->ParticleCount(), 0u) << "and nothing new comes";
  EXPECT_FALSE(ps->IsPlaying());

  ps->Play();
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->ParticleCount(), 4u) << "Play fires the bursts again";
  ps->Play();  // a repeated Play restarts the cycle while the old particles carry on
  ps->Simulate(0);
  EXPECT_EQ(ps->ParticleCount(), 8u);
  EXPECT_FLOAT_EQ(ps->CycleTime(), 0);
  ps->Stop(true);
  EXPECT_EQ(ps->ParticleCount(), 0u);
  EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticlesTest, ActivationPlaysAndDeactivationClears) {
  Node* n = world.CreateRoot("Fx");
  n->SetActive(false);
  auto* ps = Make(n);
  ps->bursts = {{0, 7}};
  EXPECT_FALSE(ps->IsPlaying());
  n->SetActive(true);
  EXPECT_TRUE(ps->IsPlaying());
  Frame(1.0f / 60);
  EXPECT_EQ(ps->ParticleCount(), 7u);
  n->SetActive(false);
  EXPECT_EQ(ps->ParticleCount(), 0u);
  EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticlesTest, FramesUseGameTimeUnlessToldOtherwise) {
  for (bool unscaled : {false, true}) {
    auto* ps = Make();
    ps->rate = 60;
    ps->duration = 100;
    ps->useUnscaledTime = unscaled;
    ps->Play();
    world.time.timeScale = 0;
    for (int i = 0; i < 4; ++i) Frame(0.25f);
    world.time.timeScale = 1;
    EXPECT_EQ(ps->ParticleCount(), unscaled ? 60u : 0u) << "unscaled " << unscaled;
    world.DestroyImmediate(&ps->node());
  }
}

TEST_F(ParticlesTest, DrawsFromTheVisualStreamOnly) {
  world.gameRandom.Seed(7);
  world.visualRandom.Seed(11);
  auto* ps = Make();
  ps->startSpeed = {10, 100};
  ps->startColor = {Color(1, 0, 0), Color(0, 0, 1)};
  ps->bursts = {{0, 20}};
  ps->Play();
  ps->Simulate(0.1f);
  Random untouched(7), advanced(11);
  EXPECT_EQ(world.gameRandom.NextU32(), untouched.NextU32()) << "particles never touch the game stream";
  EXPECT_NE(world.visualRandom.NextU32(), advanced.NextU32());

  // Same seed, same effect.
  World again;
  again.visualRandom.Seed(11);
  auto* twin = again.CreateRoot("Fx")->AddComponent<ParticleSystem>();
  twin->rate = 0;
  twin->lifetime = 10;
  twin->startSpeed = {10, 100};
  twin->startColor = {Color(1, 0, 0), Color(0, 0, 1)};
  twin->bursts = {{0, 20}};
  twin->Play();
  twin->Simulate(0.1f);
  ASSERT_EQ(twin->ParticleCount(), 20u);
  for (size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(twin->particles()[i].pos, ps->particles()[i].pos);
    EXPECT_EQ(twin->particles()[i].color, ps->particles()[i].color);
  }
}

TEST_F(ParticlesTest, ShapesPlaceAndAimParticles) {
  using K = EmitterShape::Kind;
  struct Case {
    const char* name;
    EmitterShape shape;
  } cases[] = {
      {"point", {K::Point}},
      {"circle rim", {K::Circle, 50, true}},
      {"circle disc", {K::Circle, 50, false}},
      {"box", {K::Box, 0, false, {100, 20}, 90}},
      {"cone", {K::Cone, 10, false, {}, 0, 30}},
  };
  for (const Case& c : cases) {
    auto* ps = Make();
    ps->shape = c.shape;
    ps->startSpeed = 100;
    ps->Emit(200);
    for (const auto& p : ps->particles()) {
      ASSERT_NEAR(p.vel.Length(), 100, 1e-3) << c.name;
      const float heading = std::atan2(p.vel.y, p.vel.x) / kDeg2Rad;
      switch (c.shape.kind) {
        case K::Point:
          ASSERT_EQ(p.pos, Vec2(0, 0)) << c.name;
          break;
        case K::Circle:
          if (c.shape.edgeOnly) {
            ASSERT_NEAR(p.pos.Length(), 50, 1e-3) << c.name;
          } else {
            ASSERT_LE(p.pos.Length(), 50 + 1e-3) << c.name;
          }
          if (p.pos.Length() > 1) {
            ASSERT_NEAR(p.pos.x * p.vel.y - p.pos.y * p.vel.x, 0, 1e-2) << c.name << ": outwards";
          }
          break;
        case K::Box:
          ASSERT_LE(std::fabs(p.pos.x), 50) << c.name;
          ASSERT_LE(std::fabs(p.pos.y), 10) << c.name;
          ASSERT_NEAR(heading, 90, 1e-3) << c.name;
          break;
        case K::Cone:
          ASSERT_LE(std::fabs(heading), 15 + 1e-3) << c.name;
          ASSERT_NEAR(p.pos.x, 0, 1e-3) << c.name << ": the base is across the direction";
          ASSERT_LE(std::fabs(p.pos.y), 10 + 1e-3) << c.name;
          break;
      }
    }
    world.DestroyImmediate(&ps->node());
  }
}

TEST_F(ParticlesTest, GravityAndDragMoveParticles) {
  auto* ps = Make();
  ps->gravity = {0, -100};
  ps->Emit(1);
  for (int i = 0; i < 4; ++i) ps->Simulate(0.25f);
  EXPECT_FLOAT_EQ(ps->particles()[0].vel.y, -100);
  EXPECT_FLOAT_EQ(ps->particles()[0].pos.y, -62.5f);

  auto* dragged = Make();
  dragged->startSpeed = 100;
  dragged->shape = {EmitterShape::Kind::Box, 0, false, {}, 0};
  dragged->drag = 2;
  dragged->Emit(1);
  dragged->Simulate(0.25f);
  EXPECT_FLOAT_EQ(dragged->particles()[0].vel.x, 50);
}

TEST_F(ParticlesTest, DrawsOneMeshOfQuadsInTheNodesLayerWithLifetimeCurves) {
  Node* n = world.CreateRoot("Fx");
  n->SetLayer(world.Layer("Effects"));
  n->SetLocalPosition({100, 50, 0});
  auto* ps = Make(n);
  ps->startSize = 20;
  ps->sizeOverLifetime = LifetimeCurve::Linear(1, 0);
  ps->colorOverLifetime = {{{0, Color::White()}, {1, Color::White().WithAlpha(0)}}};
  ps->lifetime = 2;
  ps->Emit(3);
  ps->Simulate(1);  // half-way through their lives

  DrawList list = Draw();
  ASSERT_EQ(list.commands.size(), 1u);
  const DrawCommand& cmd = list.commands[0];
  EXPECT_EQ(cmd.kind, DrawCommand::Kind::Mesh);
  EXPECT_EQ(cmd.sortKey >> 16, uint32_t(world.LayerOrder(world.Layer("Effects"))));
  EXPECT_EQ(cmd.texture, nullptr) << "solid particles";
  EXPECT_EQ(cmd.vertexCount, 12u);
  EXPECT_EQ(cmd.indexCount, 18u);
  const DrawVertex* v = &list.vertices[cmd.firstVertex];
  // Size 20 halved: a 10 x 10 square around the node's position.
  EXPECT_FLOAT_EQ(v[0].pos.x, 95);
  EXPECT_FLOAT_EQ(v[0].pos.y, 55);
  EXPECT_FLOAT_EQ(v[2].pos.x, 105);
  EXPECT_FLOAT_EQ(v[2].pos.y, 45);
  EXPECT_FLOAT_EQ(v[0].color.a, 0.5f);
  for (uint32_t i = 0; i < cmd.indexCount; ++i) ASSERT_LT(uint32_t(list.indices[cmd.firstIndex + i]), cmd.vertexCount);

  ps->roundDots = true;
  list = Draw();
  EXPECT_EQ(list.commands[0].vertexCount, 3u * 9u) << "a centre and eight rim points each";
  EXPECT_EQ(list.commands[0].indexCount, 3u * 24u);

  ps->Stop(true);
  EXPECT_TRUE(Draw().commands.empty()) << "nothing to draw, no command";
}

TEST_F(ParticlesTest, ParticlesFadedBelowHalfALevelDrawNoTriangles) {
  // Alpha that rounds to 0 of 255 draws nothing, but its triangles would still be set up and,
  // moving, damage the picture around them.
  const struct {
    float age;  // of a two-second life fading from white to clear
    bool drawn;
  } cases[] = {{1.0f, true}, {1.99f, true} /* 1.3 of 255 */, {1.9995f, false} /* 0.13 of 255 */};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    auto* ps = Make(world.CreateRoot("Fade"));
    ps->colorOverLifetime = {{{0, Color::White()}, {1, Color::White().WithAlpha(0)}}};
    ps->lifetime = 2;
    ps->Emit(3);
    ps->Simulate(c.age);
    ASSERT_EQ(ps->particles().size(), 3u);
    EXPECT_EQ(Draw().commands.size(), c.drawn ? 1u : 0u);
    ps->node().SetActive(false);
  }
}

TEST_F(ParticlesTest, SpriteParticlesUseTheRegionAndItsAspect) {
  auto tex = std::make_shared<Texture>(nullptr, 64, 32, "atlas");
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = tex;
  sprite->region = {32, 0, 16, 32};  // a tall cell in the right half
  auto* ps = Make();
  ps->sprite = sprite;
  ps->startSize = 10;
  ps->Emit(1);
  DrawList list = Draw();
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].texture, tex);
  const DrawVertex* v = &list.vertices[0];
  EXPECT_FLOAT_EQ(v[0].uv.x, 0.5f);
  EXPECT_FLOAT_EQ(v[0].uv.y, 0);
  EXPECT_FLOAT_EQ(v[2].uv.x, 0.75f);
  EXPECT_FLOAT_EQ(v[2].uv.y, 1);
  EXPECT_FLOAT_EQ(v[0].pos.y - v[1].pos.y, 20) << "twice as tall as wide";
}

TEST_F(ParticlesTest, WorldSpaceParticlesStayBehindAMovingEmitter) {
  for (SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
    Node* root = world.CreateRoot("World");
    root->SetLocalScale(100);  // world units under a scaled root, as the dolls are
    Node* n = root->AddChild("Fx");
    auto* ps = Make(n);
    ps->space = space;
    ps->startSize = 0.1f;
    ps->Emit(1);
    n->SetLocalPosition({2, 0, 0});
    DrawList list = Draw();
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawVertex* v = &list.vertices[0];
    const float cx = (v[0].pos.x + v[2].pos.x) / 2;
    EXPECT_FLOAT_EQ(cx, space == SimulationSpace::World ? 0 : 200) << "world space keeps the emission point";
    EXPECT_FLOAT_EQ(v[2].pos.x - v[0].pos.x, 10) << "sizes scale with the root either way";
    world.DestroyImmediate(root);
  }
}

}  // namespace
}  // namespace engine
