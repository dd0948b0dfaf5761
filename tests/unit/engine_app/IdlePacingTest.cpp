// The idle rate: a real-clock app left alone while little of its picture changes slows to
// the idle rate; input, or a frame that changes most of the picture, restores the full rate.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/app/App.h"
#include "engine/scene/Canvas.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

struct PacingScene {
  std::unique_ptr<App> app;
  Image* small = nullptr;  // a small square that may move
  Image* cover = nullptr;  // a full-canvas picture that may change colour
};

PacingScene MakePacingScene() {
  AppConfig c;
  c.headless = true;
  c.realClock = true;
  c.width = 90;
  c.height = 160;
  c.seed = 1;
  c.idleAfterSeconds = 0.05;  // a few frames at 60 a second
  PacingScene s;
  s.app = std::make_unique<App>(c);
  if (!s.app->Init()) return {};
  Node* canvas = s.app->CreateCanvas("Canvas", 0);
  Node* back = canvas->AddChild("cover");
  back->SetSizeDelta({1080, 1920});
  s.cover = back->AddComponent<Image>();
  s.cover->color = Color::FromBytes(200, 220, 240);
  Node* n = canvas->AddChild("box");
  n->SetSizeDelta({60, 60});
  s.small = n->AddComponent<Image>();
  s.small->color = Color::FromBytes(200, 40, 90);
  return s;
}

TEST(IdlePacing, AmbientChangesAloneSlowDownAndInputRestoresTheRate) {
  PacingScene s = MakePacingScene();
  ASSERT_NE(s.app, nullptr);
  // Only the small square changes: after the idle delay the frames are paced at the idle rate.
  for (int f = 0; f < 12; ++f) {
    s.small->color = Color::FromBytes(uint8_t(100 + f * 10), 40, 90);
    s.app->RunFrame();
  }
  EXPECT_TRUE(s.app->IdlePaced());
  // Idle frames would rather cost less CPU than finish sooner: drawn on the caller alone.
  EXPECT_TRUE(s.app->renderer()->BandsPaused());
  // A pointer move is input: the very next frame is back at the full rate.
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 10;
  e.motion.y = 10;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  s.app->RunFrame();
  EXPECT_FALSE(s.app->IdlePaced());
  EXPECT_FALSE(s.app->renderer()->BandsPaused());
}

TEST(IdlePacing, AFrameChangingMostOfThePictureIsNotIdle) {
  PacingScene s = MakePacingScene();
  ASSERT_NE(s.app, nullptr);
  for (int f = 0; f < 12; ++f) {
    s.cover->color = Color::FromBytes(uint8_t(100 + f * 10), 220, 240);
    s.app->RunFrame();
    EXPECT_FALSE(s.app->IdlePaced()) << f;
  }
}

}  // namespace
}  // namespace engine
