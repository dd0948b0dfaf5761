// The app as a desktop window: canvas shapes and bars, pointers on the bars, the desktop keys,
// the wheel and the pointer's hand, all fed through SDL's event queue as devices feed it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/app/App.h"
#include "engine/core/Bitmap.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/testing/Driver.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
namespace {

constexpr AspectRange kPortrait{9.0f / 21.0f, 3.0f / 4.0f};
const Color kBars = Color::FromHex("#E4D4FF");
const Color kClear = Color::FromHex("#203040");

struct HeadlessApp {
  std::unique_ptr<App> app;
  std::unique_ptr<testing::Driver> driver;
  HeadlessApp(int w, int h) {
    AppConfig c;
    c.headless = true;
    c.width = w;
    c.height = h;
    c.seed = 1;
    c.aspects = kPortrait;
    c.barColor = kBars;
    c.clearColor = kClear;
    app = std::make_unique<App>(c);
    if (!app->Init()) app.reset();
    else driver = std::make_unique<testing::Driver>(*app);
  }
  // A full-canvas root with one child box of `size` at `centre`.
  Node* Box(Vec2 centre, Vec2 size, Color colour) {
    Node* root = app->CreateCanvas("Canvas", 0);
    Node* n = root->AddChild("box");
    n->SetSizeDelta(size);
    n->SetAnchoredPosition(centre);
    n->AddComponent<Image>()->color = colour;
    return n;
  }
  Color PixelAt(int x, int y) {
    Bitmap bmp;
    app->DrawNow();
    EXPECT_TRUE(app->renderer()->ReadPixels(bmp));
    const uint8_t* p = bmp.Pixel(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
  void Push(const SDL_Event& e) {
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
  }
  void MouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  void Click(int x, int y) {
    MouseButton(SDL_MOUSEBUTTONDOWN, x, y);
    driver->Frame();
    MouseButton(SDL_MOUSEBUTTONUP, x, y);
    driver->Frame();
  }
};

bool Near(Color a, Color b) {
  return std::abs(a.R8() - b.R8()) <= 2 && std::abs(a.G8() - b.G8()) <= 2 && std::abs(a.B8() - b.B8()) <= 2;
}

TEST(CanvasShape, TheSupportedRangeKeepsTheRuleAndOutsideItTheNearestShape) {
  const struct {
    int w, h;
    Vec2 shown, canvas;
  } cases[] = {
      {540, 960, {540, 960}, {1080, 1920}},      // the reference shape
      {600, 1300, {600, 1300}, {1080, 2340}},    // a tall phone: the rule grows the height
      {720, 960, {720, 960}, {1440, 1920}},      // 3:4, the widest held
      {800, 700, {525, 700}, {1440, 1920}},      // wider: pillarboxed at 3:4
      {1280, 720, {540, 720}, {1440, 1920}},     // landscape: pillarboxed at 3:4
      {400, 1400, {400, 933.333f}, {1080, 2520}},  // narrower than 9:21: letterboxed
  };
  for (const auto& c : cases) {
    const Vec2 shown = ShownPixelSize(float(c.w), float(c.h), kPortrait);
    EXPECT_NEAR(shown.x, c.shown.x, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(shown.y, c.shown.y, 0.01f) << c.w << "x" << c.h;
    const Vec2 canvas = CanvasSizeFor(shown.x, shown.y);
    EXPECT_NEAR(canvas.x, c.canvas.x, 0.5f) << c.w << "x" << c.h;
    EXPECT_NEAR(canvas.y, c.canvas.y, 0.5f) << c.w << "x" << c.h;
  }
  // No range: the rule alone, whatever the shape.
  EXPECT_EQ(ShownPixelSize(1280, 720, {}), (Vec2{1280, 720}));
}

TEST(CanvasShape, ALandscapeWindowShowsTheCanvasBetweenBarsAndKeepsItsProportions) {
  HeadlessApp h(1280, 720);
  ASSERT_TRUE(h.app);
  EXPECT_NEAR(h.app->CanvasSize().x, 1440, 0.5f);
  EXPECT_NEAR(h.app->CanvasSize().y, 1920, 0.5f);
  // A square spilling far past the canvas on every side: the bars still cover the spill.
  h.Box({0, 0}, {6000, 6000}, Color::FromHex("#FF0000"));
  h.driver->Frame();
  EXPECT_TRUE(Near(h.PixelAt(5, 360), kBars)) << "left bar";
  EXPECT_TRUE(Near(h.PixelAt(1275, 360), kBars)) << "right bar";
  EXPECT_TRUE(Near(h.PixelAt(640, 360), Color::FromHex("#FF0000"))) << "the canvas";
  EXPECT_TRUE(Near(h.PixelAt(640 - 268, 360), Color::FromHex("#FF0000"))) << "the canvas's left edge";
  EXPECT_TRUE(Near(h.PixelAt(640 - 272, 360), kBars)) << "just past it";
}

TEST(CanvasShape, ATooNarrowWindowIsLetterboxed) {
  HeadlessApp h(400, 1400);
  ASSERT_TRUE(h.app);
  h.Box({0, 0}, {6000, 6000}, Color::FromHex("#00FF00"));
  h.driver->Frame();
  EXPECT_TRUE(Near(h.PixelAt(200, 10), kBars)) << "top bar";
  EXPECT_TRUE(Near(h.PixelAt(200, 1390), kBars)) << "bottom bar";
  EXPECT_TRUE(Near(h.PixelAt(200, 700), Color::FromHex("#00FF00")));
}

TEST(CanvasShape, PressesOnTheBarsReachNothing) {
  HeadlessApp h(1280, 720);
  ASSERT_TRUE(h.app);
  Node* big = h.Box({0, 0}, {6000, 6000}, Color::White());
  int clicks = 0;
  big->AddComponent<Button>()->AddListener([&] { ++clicks; });
  h.driver->Frame();
  h.Click(20, 360);  // on the left bar, over the spilled button
  EXPECT_EQ(clicks, 0);
  h.Click(640, 360);
  EXPECT_EQ(clicks, 1);
  // Window points map through the same transform both ways.
  const Vec2 back = h.app->WindowToLayout(h.app->LayoutToWindow({300, -500}));
  EXPECT_NEAR(back.x, 300, 0.5f);
  EXPECT_NEAR(back.y, -500, 0.5f);
}

// Counts the back keys that reach it.
class BackCounter : public Component, public IBackHandler {
 public:
  int backs = 0;
  bool OnBack() override { return ++backs, true; }
};

TEST(DesktopKeys, EscapeIsTheBackKeyAndF11OrAltEnterTogglesFullscreen) {
  HeadlessApp h(540, 960);
  ASSERT_TRUE(h.app);
  Node* root = h.app->CreateCanvas("Canvas", 0);
  auto* back = root->AddComponent<BackCounter>();
  h.driver->Frame();
  h.driver->PressKey(SDLK_ESCAPE);
  EXPECT_EQ(back->backs, 1);
  EXPECT_FALSE(h.app->Fullscreen());
  h.driver->PressKey(SDLK_F11);
  EXPECT_TRUE(h.app->Fullscreen());
  h.driver->PressKey(SDLK_RETURN, KMOD_LALT);
  EXPECT_FALSE(h.app->Fullscreen());
  h.driver->PressKey(SDLK_RETURN);  // Enter alone is a text key, not fullscreen
  EXPECT_FALSE(h.app->Fullscreen());
  EXPECT_EQ(back->backs, 1);
}

// Records the wheel notches that reach it.
class WheelCatcher : public Component, public IScrollHandler {
 public:
  Vec2 got;
  int calls = 0;
  bool OnScroll(const PointerEvent& e) override {
    got = e.scrollDelta;
    ++calls;
    return true;
  }
};

TEST(DesktopWheel, TheWheelReachesWhatIsUnderThePointerAndShiftTurnsItSideways) {
  HeadlessApp h(540, 960);
  ASSERT_TRUE(h.app);
  Node* box = h.Box({0, 0}, {400, 400}, Color::White());
  auto* catcher = box->AddComponent<WheelCatcher>();
  h.driver->Frame();
  ASSERT_TRUE(h.driver->Wheel("Canvas/box", {0, -1}));
  EXPECT_EQ(catcher->calls, 1);
  EXPECT_EQ(catcher->got, (Vec2{0, -1}));
  SDL_SetModState(KMOD_LSHIFT);
  h.driver->Wheel("Canvas/box", {0, -2});
  SDL_SetModState(KMOD_NONE);
  EXPECT_EQ(catcher->got, (Vec2{2, 0})) << "Shift with the wheel down scrolls to the right";
  // Away from the box the wheel finds nothing to turn.
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = 1;
  e.wheel.mouseX = 10;
  e.wheel.mouseY = 10;
  h.Push(e);
  h.driver->Frame();
  EXPECT_EQ(catcher->calls, 2);
}

TEST(DesktopPointer, AHandOverAVisibleInteractableButtonOnly) {
  HeadlessApp h(540, 960);
  ASSERT_TRUE(h.app);
  Node* root = h.app->CreateCanvas("Canvas", 0);
  auto make = [&](const char* name, Vec2 at) {
    Node* n = root->AddChild(name);
    n->SetSizeDelta({200, 200});
    n->SetAnchoredPosition(at);
    n->AddComponent<Image>();
    return n;
  };
  auto* on = make("on", {0, 400})->AddComponent<Button>();
  auto* off = make("off", {0, 0})->AddComponent<Button>();
  off->interactable = false;
  make("picture", {0, -400});
  Node* ghost = make("ghost", {0, -800});  // an invisible tap catcher, like a popup's backdrop
  ghost->GetComponent<Image>()->color = Color::White().WithAlpha(0);
  ghost->AddComponent<Button>();
  h.driver->Frame();
  const struct {
    const char* node;
    bool hand;
  } cases[] = {{"Canvas/on", true},       {"Canvas/off", false}, {"Canvas/picture", false},
               {"Canvas/ghost", false},   {"Canvas/on", true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(h.driver->Hover(c.node));
    EXPECT_EQ(h.app->PointerShowsHand(), c.hand) << c.node;
  }
  // A button that stops being interactable under a still pointer gives the hand back.
  on->interactable = false;
  h.driver->Frame();
  EXPECT_FALSE(h.app->PointerShowsHand());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(DesktopWindow, LeavingFullscreenGivesTheWindowItsSizeBack) {
  AppConfig c;
  c.width = 640;
  c.height = 1000;
  c.virtualClock = true;
  c.aspects = kPortrait;
  App app(c);
  if (!app.Init() || !app.renderer()->Window()) GTEST_SKIP() << "no window can be made here";
  EXPECT_EQ(app.WindowedWidth(), 640);
  EXPECT_EQ(app.WindowedHeight(), 1000);
  app.SetFullscreen(true);
  ASSERT_TRUE(app.Fullscreen());
  app.RunFrame();
  app.SetFullscreen(false);
  app.RunFrame();
  int w = 0, h = 0;
  SDL_GetWindowSize(app.renderer()->Window(), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 1000);
  EXPECT_EQ(app.WindowedWidth(), 640) << "what the next run opens at";
  EXPECT_NEAR(app.CanvasSize().x, 1080 * (640.0f / 1000) / (9.0f / 16), 1) << "the canvas refitted to it";
}

}  // namespace
}  // namespace engine
