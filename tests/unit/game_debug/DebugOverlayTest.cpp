#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "game/debug/DebugOverlay.h"

namespace {

using game::debug::DebugActions;
using game::debug::DebugOverlay;

// A hidden window on the dummy video driver with a software renderer to draw into.
struct Screen : ::testing::Test {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  void SetUp() override {
    if (!DebugOverlay::Available()) GTEST_SKIP() << "built without Dear ImGui";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("t", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // Clears to black, lets the overlay draw, and counts the pixels it changed.
  int DrawnPixels(DebugOverlay& o) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    o.Draw();
    std::vector<Uint32> px(640 * 480);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 640 * 4), 0);
    int n = 0;
    for (Uint32 p : px) n += (p & 0xFFFFFF) != 0;
    return n;
  }
  static SDL_Event Key(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
};

TEST_F(Screen, F1TogglesAWindowDrawnOverTheGame) {
  DebugActions a;
  a.screens = {{"Home", [] {}}};
  DebugOverlay o(std::move(a));
  ASSERT_TRUE(o.Init(window, renderer));
  EXPECT_EQ(DrawnPixels(o), 0);  // hidden: the game's frame is untouched

  const SDL_Event f1 = Key(SDLK_F1);
  o.HandleEvent(&f1);
  EXPECT_TRUE(o.model().Visible());
  // The first frame lays the window out; draw a couple so it settles.
  DrawnPixels(o);
  EXPECT_GT(DrawnPixels(o), 1000);

  const SDL_Event held = Key(SDLK_F1, true);  // key repeat must not flicker it
  o.HandleEvent(&held);
  EXPECT_TRUE(o.model().Visible());
  o.HandleEvent(&f1);
  EXPECT_FALSE(o.model().Visible());
  EXPECT_EQ(DrawnPixels(o), 0);
}

TEST_F(Screen, WithoutARendererItStaysOff) {
  DebugOverlay o{DebugActions{}};
  EXPECT_FALSE(o.Init(window, nullptr));
  const SDL_Event f1 = Key(SDLK_F1);
  o.HandleEvent(&f1);  // ignored, no crash
  EXPECT_FALSE(o.model().Visible());
  o.Draw();
}

}  // namespace
