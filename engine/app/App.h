#pragma once
// The frame loop: owns the clock, the World, the renderer and the engine services, turns SDL
// events into pointer, text, focus and pause notifications, and runs one frame in the order
//   time -> posted work -> events -> Update -> routines -> tweens -> LateUpdate -> draw ->
//   end-of-frame routines -> deferred destroys.
// A headless app draws with the software renderer on the virtual clock and may skip drawing
// frames nobody looks at (screenshots always draw).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/render/Backend.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"

namespace engine {

class Renderer;
class TextCache;
class EventSystem;
class TweenManager;
class FrameProbe;
class DrawReplay;

struct AppConfig {
  std::string title = "Pastelia";
  bool headless = false;
  int width = 0;   // 0: the renderer's default for the mode
  int height = 0;
  uint64_t seed = 0;          // 0: seeded from the clock
  bool virtualClock = false;  // forced on when headless, unless realClock
  bool realClock = false;     // measuring: the real clock even headless or with a script
  int64_t virtualUtcStart = 0;  // 0: the real current UTC time
  int targetFrameRate = 60;
  bool drawEveryFrame = true;  // headless apps set this false
  // On the real clock, a frame whose draw list is the same as the last one drawn is not drawn
  // again (the window keeps showing it): an idle screen costs its update and draw list only.
  bool skipUnchangedFrames = true;
  // Each frame redraws only where its draws differ from the last frame's (Renderer::
  // SetIncremental): an animated doll on a still screen costs the doll's rectangle.
  bool incrementalDraw = true;
  // A window on the real clock with no input for idleAfterSeconds, whose frames redraw less
  // than half the picture (ambient animation, not a screen change), runs at idleFrameRate;
  // input restores the target rate at once. 0 keeps the target rate.
  int idleFrameRate = 30;
  double idleAfterSeconds = 2.0;
  // On the real clock in a window, presenting waits for the display (vsync); the frame loop
  // also sleeps to the target rate where the display does not wait.
  bool vsync = true;
  // A window's drawing backend (the renderer's RenderBackend; Auto: a GPU where one is there).
  RenderBackend renderBackend = RenderBackend::Auto;
  Color clearColor = Color::FromHex("#FFF6EC");
  // The window shapes the canvases hold; outside them the canvas keeps the nearest one and
  // the rest of the window shows bars of barColor (pointers there reach nothing).
  AspectRange aspects;
  Color barColor = Color::FromHex("#FFF6EC");
};

class App {
 public:
  explicit App(AppConfig config);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // SDL, the renderer and the services. False (with a log line) when the window or the
  // renderer cannot be made.
  bool Init();

  World& world() { return *world_; }
  Renderer* renderer() { return renderer_.get(); }
  TextCache* textCache() { return text_.get(); }
  EventSystem* events() { return events_; }
  Clock& clock() { return *clock_; }
  VirtualClock* virtualClock() { return virtual_; }
  const AppConfig& config() const { return config_; }

  // A screen canvas root: fitted to the output by the multi-screen rule, refitted on resize.
  Node* CreateCanvas(std::string name, int sortingOrder, std::string_view layer = "UI");
  // Layout size of the canvases (the multi-screen rule applied to the pixels they cover).
  Vec2 CanvasSize() const { return canvasSize_; }
  // The output pixels the canvases cover: all of them, or less beside bars.
  Vec2 ShownPixelSize() const { return shownPixels_; }
  // The last frame was paced at the idle rate (AppConfig::idleFrameRate).
  bool IdlePaced() const { return idlePaced_; }
  // A window point (SDL mouse coordinates) in layout units, clamped to the canvas;
  // `inCanvas` says whether it lay on the canvas rather than on a bar.
  Vec2 WindowToLayout(Vec2 windowPoint, bool* inCanvas = nullptr) const;
  Vec2 LayoutToWindow(Vec2 layout) const;
  // The world-space root: children are in world units, drawn at 100 layout units each
  // through an orthographic camera centred on the canvas.
  Node* WorldRoot();
  static constexpr float kLayoutUnitsPerWorldUnit = 100.0f;

  // One frame. With a virtual clock the clock moves by `virtualStep` first.
  void RunFrame(double virtualStep = 1.0 / 60.0);
  // Draws the current scene now (for screenshots in headless runs).
  void DrawNow();
  bool Screenshot(const std::string& pngPath);
  // Runs frames until quit is requested or the window closes; with a frame limit, stops after it.
  int Run(long long maxFrames = -1);
  void RequestQuit(int exitCode = 0);
  bool QuitRequested() const { return quit_; }

  // Simulated focus and pause changes (scripts and tests); the window's real ones arrive the same way.
  void SetFocus(bool focused);
  void SetPaused(bool paused);

  // Desktop fullscreen (F11, Alt+Enter); headless it only keeps the state.
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  bool Fullscreen() const { return fullscreen_; }
  // The window's size in window points the last time it was neither fullscreen nor
  // maximised (what a later run opens at); zero headless.
  int WindowedWidth() const { return windowedW_; }
  int WindowedHeight() const { return windowedH_; }
  // The pointer rests over something a click would act on (it shows a hand in a window).
  bool PointerShowsHand() const { return handShown_; }

  // Called each frame after the events are handled, before Update (debug overlays, FPS).
  void AddEventHook(std::function<void(const void* sdlEvent)> hook) { eventHooks_.push_back(std::move(hook)); }

  // Called after the scene is drawn, before the frame is shown (debug overlays). A hook that
  // draws keeps every frame drawn; one that only watches (`draws` false) does not.
  void AddDrawHook(std::function<void()> hook, bool draws = true) {
    drawHooks_.push_back(std::move(hook));
    if (draws) ++drawingHooks_;
  }
  // Frames not drawn because nothing had changed since the last one drawn.
  long long SkippedFrames() const { return skippedFrames_; }

  // Milliseconds the last frame took from its start to the end of drawing.
  double LastFrameMs() const { return lastFrameMs_; }

  // While set, every frame adds its figures to the probe, and every frame draws (headless
  // too), each drawn frame also replayed through bare SDL calls when the probe asks for it.
  void SetProbe(FrameProbe* probe);
  FrameProbe* Probe() const { return probe_; }

 private:
  void PumpEvents();
  void DrawProbed(DrawList& list, double collectMs);
  void DrawCollected(DrawList& list);
  void NoteDrawn();
  // The draw list's fingerprint, or 0 when it cannot be trusted to say the picture is the same
  // (a texture whose pixels change in place, such as a render target).
  uint64_t Fingerprint(const DrawList& list) const;
  void RefitCanvases();
  void HandleKey(const void* sdlKeyEvent);
  void NoteWindowedSize();
  void UpdateCursor();

  AppConfig config_;
  std::unique_ptr<Clock> clock_;
  VirtualClock* virtual_ = nullptr;
  std::unique_ptr<World> world_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<TextCache> text_;
  EventSystem* events_ = nullptr;
  std::unique_ptr<EventSystem> ownedEvents_;
  std::vector<Ref<Canvas>> canvases_;
  Node* worldRoot_ = nullptr;
  Vec2 canvasSize_{1080, 1920};
  Vec2 shownPixels_{1080, 1920};
  bool fullscreen_ = false;
  int windowedW_ = 0, windowedH_ = 0;
  bool pointerInside_ = false;  // the mouse is over the window (a move came, no leave since)
  Vec2 pointerWindow_;          // its last position, window points
  bool handShown_ = false;
  void* handCursor_ = nullptr;  // SDL_Cursor, made on first use
  void* arrowCursor_ = nullptr;
  std::vector<std::function<void(const void*)>> eventHooks_;
  std::vector<std::function<void()>> drawHooks_;
  bool quit_ = false;
  int exitCode_ = 0;
  bool sdlStarted_ = false;
  bool focused_ = true;
  double lastFrameMs_ = 0;
  double nextFrameAt_ = 0;
  double lastInputAt_ = -1;   // clock time of the last input event (-1: none yet)
  bool smallChange_ = false;  // the last frame drawn changed little of the picture (or nothing)
  bool idlePaced_ = false;
  bool drewThisFrame_ = false;
  int drawingHooks_ = 0;
  uint64_t lastDrawn_ = 0;     // fingerprint of the last frame drawn (0: draw the next one)
  long long skippedFrames_ = 0;
  FrameProbe* probe_ = nullptr;
  std::unique_ptr<DrawReplay> replay_;
  bool probing_ = false;  // inside RunFrame with a probe: DrawNow fills sample_
  struct ProbeTimes;
  std::unique_ptr<ProbeTimes> sample_;
};

}  // namespace engine
