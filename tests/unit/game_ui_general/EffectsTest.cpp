// The self-running decorations and particle players: their loops on the virtual clock,
// restarting on enable, stopping on disable, and the configurations that must do nothing.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/general/AutoFadeOnEnable.h"
#include "game/ui/general/AutoFadingImage.h"
#include "game/ui/general/AutoMovingAnchorPosEffect.h"
#include "game/ui/general/AutoZoomUI.h"
#include "game/ui/general/LoadingText.h"
#include "game/ui/general/RotatingHighlight.h"
#include "game/ui/general/vfx/VFXPlayer.h"

namespace {

using uitest::kFrame;

// Alpha after `t` seconds of a fade cycle (delay 0.5, time 1): opaque for the delay, down
// over 0.5 s, up over 1 s; the cycle is 2 s.
TEST(AutoFadingImage, WaitsThenFadesOutInHalfItsTimeAndBackInItsTime) {
  uitest::Ui ui;
  engine::Node* n = ui.Child("blink");
  // The node stays inactive while its component is added and filled in, so the enable that starts
  // the loop sees the image, the time and the delay already set.
  n->SetActive(false);
  auto* img = n->AddComponent<engine::Image>();
  // Red at low alpha differs from white in colour and alpha alike, so the check after enabling
  // shows that both were overwritten.
  img->color = engine::Color(1, 0, 0, 0.2f);
  auto* fade = n->AddComponent<CoreUI::AutoFadingImage>();
  fade->img = img;
  fade->time = 1;
  fade->delay = 0.5f;
  n->SetActive(true);
  EXPECT_EQ(img->color, engine::Color::White()) << "opaque white on enable";

  struct Probe {
    double t;
    float alpha;
  };
  // The probes cover the delay, both fades and a second cycle. At 0.75 s the fade out is halfway
  // through its 0.5 s, at 1.5 s the fade in is halfway through its 1 s, and 2.75 s is 0.75 s into
  // the second cycle, so all three expect 0.5.
  const Probe probes[] = {{0.4, 1}, {0.75, 0.5f}, {1.0, 0}, {1.5, 0.5f}, {2.0, 1}, {2.4, 1}, {2.75, 0.5f}, {3.0, 0}};
  double at = 0;
  for (const Probe& p : probes) {
    // Run takes a length of time, not a moment, so it gets the gap since the previous probe.
    ui.Run(p.t - at);
    at = p.t;
    // During the fade out alpha drops by 2 a second, so a tolerance of 0.06 allows about 0.03 s of
    // lag there.
    EXPECT_NEAR(img->color.a, p.alpha, 0.06f) << "at " << p.t << " s";
  }
}

TEST(AutoFadingImage, DisablingStopsAndEnablingRestartsOpaque) {
  uitest::Ui ui;
  engine::Node* n = ui.Child("blink");
  n->SetActive(false);
  auto* img = n->AddComponent<engine::Image>();
  auto* fade = n->AddComponent<CoreUI::AutoFadingImage>();
  fade->img = img;
  fade->time = 1;
  n->SetActive(true);
  // The tween count of a single enable is the reference for the one after re-enabling. A loop left
  // over from the first enable would make the second count higher.
  const int running = engine::TweensOf(ui.world, img);
  ui.Run(0.3);
  n->SetActive(false);
  const float frozen = img->color.a;
  // The fade must already have begun before the node is disabled, or an unchanged alpha afterwards
  // would prove nothing.
  EXPECT_LT(frozen, 1.0f);
  ui.Run(0.5);
  EXPECT_FLOAT_EQ(img->color.a, frozen) << "no fade runs while disabled";
  n->SetActive(true);
  EXPECT_FLOAT_EQ(img->color.a, 1);
  EXPECT_EQ(engine::TweensOf(ui.world, img), running) << "one loop, not two";
}

TEST(AutoFadeOnEnable, FadesInFromTransparentKeepingTheColourOrLeavesTheImageAlone) {
  struct Case {
    float duration;
    float alphaAfterHalf;  // at duration / 2 (or 0.5 s)
  };
  // A duration of 0 leaves the image's alpha at 0.6. A duration of 1 climbs from 0 to full
  // opacity, not back to 0.6, so the value at half time is 0.5 and not 0.3.
  for (const Case c : {Case{0, 0.6f}, Case{1, 0.5f}}) {
    uitest::Ui ui;
    engine::Node* n = ui.Child("fadeIn");
    n->SetActive(false);
    auto* img = n->AddComponent<engine::Image>();
    img->color = engine::Color(0.2f, 0.4f, 0.6f, 0.6f);
    n->AddComponent<CoreUI::AutoFadeOnEnable>()->duration = c.duration;
    n->SetActive(true);
    ui.Run(0.5);
    EXPECT_NEAR(img->color.a, c.alphaAfterHalf, 0.03f) << c.duration;
    EXPECT_FLOAT_EQ(img->color.r, 0.2f);
    EXPECT_FLOAT_EQ(img->color.b, 0.6f);
    ui.Run(1);
    EXPECT_NEAR(img->color.a, c.duration > 0 ? 1.0f : 0.6f, 1e-4f);
  }
}

TEST(AutoZoomUI, UnusableSettingsStayAtScaleOne) {
  struct Case {
    engine::Vec2 min, max;
    float in, out;
  };
  // Each row spoils one setting and keeps the others usable: a zero minimum, a zero maximum, a
  // zero zoom-in time, then a zero and a negative zoom-out time.
  const Case cases[] = {{{0, 0}, {1.2f, 1.2f}, 1, 1},
                        {{0.9f, 0.9f}, {0, 0}, 1, 1},
                        {{0.9f, 0.9f}, {1.2f, 1.2f}, 0, 1},
                        {{0.9f, 0.9f}, {1.2f, 1.2f}, 1, 0},
                        {{0.9f, 0.9f}, {1.2f, 1.2f}, 1, -1}};
  for (const Case& c : cases) {
    uitest::Ui ui;
    engine::Node* n = ui.Child("zoom");
    n->SetActive(false);
    // Starting at half size means a final scale of 1 has to be written by the component, not
    // merely left alone.
    n->SetLocalScale(0.5f);
    auto* z = n->AddComponent<CoreUI::AutoZoomUI>();
    z->minSize = c.min;
    z->maxSize = c.max;
    z->zoominDuration = c.in;
    z->zoomoutDuration = c.out;
    n->SetActive(true);
    ui.Run(1.5);
    EXPECT_EQ(n->localScale(), engine::Vec3(1, 1, 1)) << c.in << " " << c.out;
    EXPECT_EQ(engine::TweensOf(ui.world, n), 0);
  }
}

TEST(AutoZoomUI, GrowsToMaxThenShrinksToMinForever) {
  uitest::Ui ui;
  engine::Node* n = ui.Child("zoom");
  n->SetActive(false);
  auto* z = n->AddComponent<CoreUI::AutoZoomUI>();
  z->minSize = {0.8f, 0.9f};
  z->maxSize = {1.2f, 1.3f};
  z->zoominDuration = 0.5f;
  z->zoomoutDuration = 0.25f;
  // Linear easing makes the values between the ends plain arithmetic: halfway from 0.8 to 1.2 is
  // 1.0, and halfway from 0.9 to 1.3 is 1.1. The two axes differ so that a mix-up between them
  // shows.
  z->zoominEase = engine::Ease::Linear;
  z->zoomoutEase = engine::Ease::Linear;
  n->SetActive(true);
  struct Probe {
    double t;
    float x, y;
  };
  // One cycle is 0.75 s: up over 0.5, down over 0.25.
  const Probe probes[] = {{0.25, 1.0f, 1.1f}, {0.5, 1.2f, 1.3f}, {0.625, 1.0f, 1.1f}, {0.75, 0.8f, 0.9f},
                          {1.0, 1.0f, 1.1f},  {2.25, 0.8f, 0.9f}};
  // The probes at 1.0 s and 2.25 s check the repeats: the first is 0.25 s into the second cycle,
  // halfway up again, and the second is the end of the third cycle, at the minimum.
  double at = 0;
  for (const Probe& p : probes) {
    ui.Run(p.t - at);
    at = p.t;
    EXPECT_NEAR(n->localScale().x, p.x, 0.04f) << p.t;
    EXPECT_NEAR(n->localScale().y, p.y, 0.04f) << p.t;
  }
  n->SetActive(false);
  EXPECT_EQ(engine::TweensOf(ui.world, n), 0) << "stops when disabled";
}

TEST(AutoMovingAnchorPosEffect, GoesOutOverItsDurationAndBackInAboutTwoThirds) {
  uitest::Ui ui;
  engine::Node* holder = ui.Child("bob");
  holder->SetActive(false);
  // The effect sits on the holder but moves this child through myRect, so switching the holder on
  // and off is what starts and stops the motion.
  engine::Node* rect = ui.Child("arrow", holder);
  // This place is far from both end points, so finding the node at the begin position after
  // enabling shows that the effect put it there.
  rect->SetAnchoredPosition({500, 500});
  auto* e = holder->AddComponent<GamePlay::AutoMovingAnchorPosEffect>();
  e->myRect = rect;
  e->beginPos = {0, 0};
  e->endPos = {0, 100};
  e->duration = 1;
  holder->SetActive(true);
  EXPECT_EQ(rect->anchoredPosition(), engine::Vec2(0, 0)) << "starts at the begin position";
  ui.Run(1.0);
  EXPECT_NEAR(rect->anchoredPosition().y, 100, 1);
  // The way back is shorter than the way out: 0.65 s after reaching the end, the node is within
  // one unit of the beginning.
  ui.Run(0.65);
  EXPECT_NEAR(rect->anchoredPosition().y, 0, 1);
  ui.Run(0.5);
  // Half a second into a one-second stroke, out-quad has covered 1 - 0.5 * 0.5 = 0.75 of the way,
  // about 75 of the 100 units, where a linear stroke would be near 50.
  EXPECT_GT(rect->anchoredPosition().y, 50) << "on its way out again (out-quad)";
  holder->SetActive(false);
  const float y = rect->anchoredPosition().y;
  ui.Run(0.5);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, y);
}

TEST(RotatingHighlight, TurnsClockwiseBySpeedEveryPhysicsStepWhileRotating) {
  uitest::Ui ui;
  engine::Node* n = ui.Child("shine");
  auto* r = n->AddComponent<CoreUI::RotatingHighlight>();
  // The speed is in degrees per physics step, so one second turns the node by 2 * 50 = 100
  // degrees. Clockwise is negative z, and the tolerance of 2 is one step's turn.
  r->speed = 2;
  ui.Run(1);
  // 50 steps a second whatever the frame rate; allow one step of phase.
  EXPECT_NEAR(n->localEulerAngles().z, -100, 2.0f);
  r->isRotating = false;
  const float z = n->localEulerAngles().z;
  ui.Run(0.5);
  EXPECT_FLOAT_EQ(n->localEulerAngles().z, z);
  // Rotation is switched on again first, so that the zero time scale is the one thing left that
  // can hold the angle still.
  r->isRotating = true;
  ui.world.time.timeScale = 0;
  ui.Run(0.5);
  EXPECT_FLOAT_EQ(n->localEulerAngles().z, z) << "physics steps stop with game time";
}

// The first step, after 0.2 s, shows the plain word again, so the first change is at 0.4 s.
TEST(LoadingText, CyclesTheDotsEveryFifthOfASecondInUpperCase) {
  uitest::Ui ui;
  engine::Node* n = ui.Child("loadingTxt");
  n->SetActive(false);
  auto* text = n->AddComponent<engine::Text>();
  n->AddComponent<CoreUI::LoadingText>()->loadingTxt = text;
  n->SetActive(true);
  EXPECT_EQ(text->text(), "LOADING");

  struct Change {
    double at;
    std::string text;
  };
  std::vector<Change> changes;
  const double t0 = ui.Now();
  // Stepping frame by frame and comparing the text before and after records just the moments it
  // changes. The plain word written again at 0.2 s therefore leaves no entry, and the window
  // closes before the next change, due at 1.4 s.
  while (ui.Now() - t0 < 1.3) {
    const std::string before = text->text();
    ui.Step();
    if (text->text() != before) changes.push_back({ui.Now() - t0, text->text()});
  }
  const Change expected[] = {{0.4, "LOADING."}, {0.6, "LOADING.."}, {0.8, "LOADING..."}, {1.0, "LOADING"},
                             {1.2, "LOADING."}};
  // This has to stop the test on a mismatch, because the loop below indexes the expected list by
  // the number of recorded changes.
  ASSERT_EQ(changes.size(), std::size(expected));
  for (size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].text, expected[i].text) << i;
    // Each wait starts on the frame the last one ended: at most a frame of lag a step.
    EXPECT_NEAR(changes[i].at, expected[i].at, (i + 2) * kFrame) << i;
  }

  // The text stands at "LOADING." here, so the plain word after re-enabling shows a real reset.
  n->SetActive(false);
  n->SetActive(true);
  EXPECT_EQ(text->text(), "LOADING") << "every enable starts again";
  // 0.45 s falls after the first change at 0.4 s and before the second at 0.6 s. A cycle resumed
  // from the old place would show a different text.
  ui.Run(0.45);
  EXPECT_EQ(text->text(), "LOADING.");
}

// Builds an inactive node holding the requested number of particle systems as children, kept in
// order in systems. The node and systems belong to the tree in ui, so the pointers are good for as
// long as this object lives.
struct Vfx {
  uitest::Ui ui;
  engine::Node* node;
  std::vector<engine::ParticleSystem*> systems;
  explicit Vfx(int count) {
    node = ui.Child("vfx");
    node->SetActive(false);
    for (int i = 0; i < count; ++i) {
      auto* ps = ui.Child("ps" + std::to_string(i), node)->AddComponent<engine::ParticleSystem>();
      ps->duration = 1;
      // With no steady rate, the burst of five at the start of a cycle is the sole source of
      // particles, which lets a test tell from the count how many bursts have fired.
      ps->rate = 0;
      ps->bursts = {{0, 5}};
      systems.push_back(ps);
    }
  }
};

TEST(VFXPlayers, PlaySetsEachLoopFlagReparentsAndRestartsTheBurst) {
  Vfx v(3);
  auto* triple = v.node->AddComponent<TripleVFXController>();
  triple->ps1 = v.systems[0];
  triple->ps2 = v.systems[1];
  triple->ps3 = v.systems[2];
  engine::Node* parent = v.ui.Child("giftBox");
  parent->SetLocalScale(2.0f);
  // The scale and position are set off neutral, and the new parent is scaled too, so the checks
  // after Play show that the local values were reset rather than kept or adjusted for the parent.
  v.node->SetLocalScale(0.3f);
  v.node->SetAnchoredPosition({40, 40});

  // The middle flag differs from its neighbours, so giving all systems one shared flag would be
  // caught.
  triple->Play(parent, true, false, true);
  EXPECT_EQ(v.node->parent(), parent);
  EXPECT_EQ(v.node->localScale(), engine::Vec3(1, 1, 1));
  EXPECT_EQ(v.node->anchoredPosition(), engine::Vec2(0, 0));
  EXPECT_TRUE(v.node->activeSelf());
  EXPECT_TRUE(v.systems[0]->looping);
  EXPECT_FALSE(v.systems[1]->looping);
  EXPECT_TRUE(v.systems[2]->looping);
  for (auto* ps : v.systems) EXPECT_TRUE(ps->IsPlaying());

  v.ui.Run(0.5);
  // The cycle must have moved on from zero first, or the zero after the second Play would not show
  // a restart.
  EXPECT_GT(v.systems[0]->CycleTime(), 0.4f);
  triple->Play(nullptr, true, false, true);
  EXPECT_EQ(v.node->parent(), parent) << "no parent given: stays where it is";
  EXPECT_FLOAT_EQ(v.systems[0]->CycleTime(), 0) << "a repeated play restarts from the beginning";
  v.ui.Step();
  // Ten is two bursts of five: the replay adds its own while the five from the first Play, half a
  // second old, are still alive. A restart therefore must not clear the particles already out.
  EXPECT_GE(v.systems[0]->ParticleCount(), 10u) << "the burst fired again";

  triple->Stop();
  // Stop has two effects to keep: the node is hidden, and the systems no longer emit.
  EXPECT_FALSE(v.node->activeSelf());
  for (auto* ps : v.systems) EXPECT_FALSE(ps->IsEmitting());
}

// Each block builds its own Vfx, so one player's loop flags and running systems cannot carry over
// to the next player.
TEST(VFXPlayers, EveryPlayerDrivesAllItsSystems) {
  {
    Vfx v(1);
    auto* p = v.node->AddComponent<CoreUI::SingleVFXController>();
    p->ps = v.systems[0];
    p->Play(nullptr, false);
    EXPECT_FALSE(v.systems[0]->looping);
    EXPECT_TRUE(v.systems[0]->IsPlaying());
  }
  {
    Vfx v(2);
    auto* p = v.node->AddComponent<CoreUI::DoubleVFXController>();
    p->ps1 = v.systems[0];
    p->ps2 = v.systems[1];
    p->Play(nullptr, false, true);
    EXPECT_FALSE(v.systems[0]->looping);
    EXPECT_TRUE(v.systems[1]->looping);
    p->Stop();
    EXPECT_FALSE(v.node->activeSelf());
  }
  {
    Vfx v(4);
    auto* p = v.node->AddComponent<CoreUI::ListVFXController>();
    for (auto* s : v.systems) p->ps.push_back(s);
    // The null sits at the end of the list, and the call to Play below must get past it with the
    // four real systems looping and playing.
    p->ps.push_back(nullptr);  // a missing system in the list is skipped
    p->Play(nullptr, true);
    for (auto* s : v.systems) {
      EXPECT_TRUE(s->looping);
      EXPECT_TRUE(s->IsPlaying());
    }
  }
}

}  // namespace
