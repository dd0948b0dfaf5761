/*
 * Drives a program's frames over SDL: it reads window events, steps the World, draws the result
 * and sleeps until the next frame is due. The constructor picks a virtual or a real clock and
 * makes the World; Init must succeed before there is a renderer, text cache or event system.
 * RunFrame then moves time, passes events on in layout coordinates, updates the scene, collects a
 * draw list and compares its fingerprint with the last drawn one to decide whether to draw. Window
 * size, view and canvases change together in RefitCanvases, because pointer conversion relies on
 * their agreement.
 */
#include "engine/app/App.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/app/FrameProbe.h"
#include "engine/core/Fnv.h"
#include "engine/core/Log.h"
#include "engine/render/DrawReplay.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/scene/Canvas.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// Defined here so that the header can hold a pointer to it without knowing FrameSample.
struct App::ProbeTimes {
  FrameSample s;
};

App::App(AppConfig config) : config_(std::move(config)) {
  if (config_.headless) {
    config_.virtualClock = true;
  }
  // Tested after the headless rule so that it wins: headless together with realClock ends up on
  // the real clock.
  if (config_.realClock) config_.virtualClock = false;
  if (config_.virtualClock) {
    auto vc = std::make_unique<VirtualClock>(config_.virtualUtcStart ? config_.virtualUtcStart
                                                                      : RealClock().UtcNow());
    // The plain pointer stays valid because clock_ keeps the object. Elsewhere a null virtual_ is
    // the test for running on the real clock.
    virtual_ = vc.get();
    clock_ = std::move(vc);
  } else {
    clock_ = std::make_unique<RealClock>();
  }
  world_ = std::make_unique<World>();
  if (config_.seed) {
    world_->gameRandom.Seed(config_.seed);
    // The visual generator gets its own seed derived from the same number, so both sequences
    // repeat from one config value. The product wraps modulo 2^64.
    world_->visualRandom.Seed(config_.seed * 0x9E3779B97F4A7C15ull + 1);
  }
}

App::~App() {
  // The recorder belongs to this object, so the renderer lets go of it before teardown begins.
  if (renderer_) renderer_->SetRecording(nullptr);
  // The scene goes first: its components may still hold textures of the renderer.
  world_.reset();
  // The text cache was built on a reference to the renderer and must go before it. Cursors are
  // freed while SDL is still running, and SDL_Quit comes last.
  text_.reset();
  renderer_.reset();
  if (handCursor_) SDL_FreeCursor(static_cast<SDL_Cursor*>(handCursor_));
  if (arrowCursor_) SDL_FreeCursor(static_cast<SDL_Cursor*>(arrowCursor_));
  if (sdlStarted_) SDL_Quit();
}

namespace {

bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as absent.
  return v && *v;
}

// With nothing to show on or play through, SDL would try every real driver first and print
// each failure (no X server, no sound card, no runtime folder); the dummy drivers say nothing.
// A driver the user names in the environment always wins over these hints.
void ChooseQuietDrivers(bool headless) {
  const bool display = HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
  if (headless || !display) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (!headless && !display && !HasEnv("SDL_VIDEODRIVER"))
    log::Warn("no display (neither DISPLAY nor WAYLAND_DISPLAY is set): the window will not be seen");
  // The overload with an error code does not throw: a failed lookup simply reads as no sound
  // hardware.
  std::error_code ec;
  const bool soundHardware = std::filesystem::exists("/dev/snd", ec);
  const bool soundServer = HasEnv("XDG_RUNTIME_DIR") || HasEnv("PULSE_SERVER") || HasEnv("PIPEWIRE_REMOTE");
  if (headless || !display || (!soundHardware && !soundServer)) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}

}  // namespace

bool App::Init() {
  ChooseQuietDrivers(config_.headless);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    log::Error("SDL could not start: {}", SDL_GetError());
    return false;
  }
  // Noted before the renderer is made, so the destructor also shuts SDL down when Init fails
  // further on.
  sdlStarted_ = true;
  RendererSettings rs;
  rs.headless = config_.headless;
  // Scripted runs in a window step the virtual clock as fast as they can: no vsync there.
  rs.vsync = config_.vsync && !config_.headless && !config_.virtualClock;
  rs.title = config_.title;
  rs.backend = config_.renderBackend;
  // Both sizes must be positive; one alone is ignored and the size is chosen as if neither were
  // given.
  if (config_.width > 0 && config_.height > 0) {
    rs.width = config_.width;
    rs.height = config_.height;
  } else if (!config_.headless) {
    // A portrait window: 540 x 960, or 90 % of the display's height when that is smaller.
    SDL_DisplayMode mode;
    // On a display 1000 high, 900 is below 960, so the window becomes 900 high and 900 * 9 / 16 =
    // 506 wide. At 1080 the result would be 972, so the renderer's default size stays.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0 && mode.h * 0.9 < 960) {
      rs.height = static_cast<int>(mode.h * 0.9);
      rs.width = rs.height * 9 / 16;
    }
  }
  renderer_ = Renderer::Create(rs);
  if (!renderer_) return false;
  renderer_->SetIncremental(config_.incrementalDraw);
  text_ = std::make_unique<TextCache>(*renderer_);

  // The World receives plain pointers while this object keeps ownership. They are registered
  // before the tween and event services are built on the World.
  world_->Provide<Renderer>(renderer_.get());
  world_->Provide<TextCache>(text_.get());
  world_->Provide<App>(this);
  world_->Provide<Clock>(clock_.get());
  TweenManager::Install(*world_);
  ownedEvents_ = std::make_unique<EventSystem>(*world_);
  events_ = ownedEvents_.get();
  world_->Provide<EventSystem>(events_);
  // Replaces the starting 1080 x 1920 with the real output size, also for canvases that were
  // created before Init.
  RefitCanvases();
  NoteWindowedSize();
  if (!config_.headless) SDL_StopTextInput();  // text input opens when a field takes focus
  return true;
}

Node* App::CreateCanvas(std::string name, int sortingOrder, std::string_view layer) {
  Node* root = world_->CreateRoot(std::move(name));
  root->SetLayer(world_->Layer(layer));
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  // Fitted at once with the current size, so a canvas made between two resizes does not wait for
  // the next one. The list holds a Ref, which lets RefitCanvases drop canvases that no longer
  // exist.
  canvas->Fit(shownPixels_.x, shownPixels_.y);
  canvases_.push_back(Ref<Canvas>(canvas));
  return root;
}

// Made on the first call and returned from then on. The scale of 100 puts a child at x = 2 at 200
// layout units from the root.
Node* App::WorldRoot() {
  if (!worldRoot_) {
    worldRoot_ = world_->CreateRoot("World");
    worldRoot_->SetLayer(world_->Layer("Character"));
    worldRoot_->SetSizeDelta({0, 0});
    worldRoot_->SetLocalScale(kLayoutUnitsPerWorldUnit);
  }
  return worldRoot_;
}

// Must run after the renderer knows its new pixel size. The order matters: pixel size gives the
// shown area, that gives the canvas size, and the view and each canvas are set from those.
void App::RefitCanvases() {
  if (!renderer_) return;
  const float pw = float(renderer_->PixelWidth()), ph = float(renderer_->PixelHeight());
  // The canvas takes the shape nearest the window's within the range; the renderer's view
  // fits that whole and centred, and the rest of the output becomes bars.
  shownPixels_ = engine::ShownPixelSize(pw, ph, config_.aspects);
  canvasSize_ = CanvasSizeFor(shownPixels_.x, shownPixels_.y);
  renderer_->SetView(canvasSize_);
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  for (auto& c : canvases_) c->Fit(shownPixels_.x, shownPixels_.y);
}

// Goes from window points to output pixels to layout units. With a window 540 points wide and an
// output of 1080 pixels, x = 270 becomes pixel 540. Without a renderer the point comes back
// unchanged and counts as on the canvas.
Vec2 App::WindowToLayout(Vec2 p, bool* inCanvas) const {
  if (!renderer_) {
    if (inCanvas) *inCanvas = true;
    return p;
  }
  // Mouse coordinates are in window points; the output may have more pixels (high-DPI).
  if (SDL_Window* win = renderer_->Window()) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(win, &ww, &wh);
    if (ww > 0 && wh > 0) {
      p.x *= float(renderer_->PixelWidth()) / float(ww);
      p.y *= float(renderer_->PixelHeight()) / float(wh);
    }
  }
  Vec2 l = renderer_->PixelToLayout(p);
  const Vec2 half = canvasSize_ * 0.5f;
  // Layout coordinates have their origin at the canvas centre, hence the comparison with half the
  // size. It is tested before the clamp, after which every point would pass.
  const bool inside = std::fabs(l.x) <= half.x && std::fabs(l.y) <= half.y;
  if (inCanvas) *inCanvas = inside;
  l.x = std::clamp(l.x, -half.x, half.x);
  l.y = std::clamp(l.y, -half.y, half.y);
  return l;
}

// The reverse of WindowToLayout, but without a clamp: a layout point outside the canvas gives a
// window point outside it too.
Vec2 App::LayoutToWindow(Vec2 layout) const {
  if (!renderer_) return layout;
  Vec2 p = renderer_->LayoutToPixel(layout);
  if (SDL_Window* win = renderer_->Window()) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(win, &ww, &wh);
    if (ww > 0 && wh > 0 && renderer_->PixelWidth() > 0 && renderer_->PixelHeight() > 0) {
      p.x *= float(ww) / float(renderer_->PixelWidth());
      p.y *= float(wh) / float(renderer_->PixelHeight());
    }
  }
  return p;
}

void App::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  SDL_Window* win = renderer_ ? renderer_->Window() : nullptr;
  // If SDL refuses, the state stays as it was, so the next toggle tries the same change again.
  // Without a window just the flag changes.
  if (win && SDL_SetWindowFullscreen(win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::Warn("the window could not go {} fullscreen: {}", on ? "into" : "out of", SDL_GetError());
    return;
  }
  fullscreen_ = on;
  log::Info("fullscreen {}", on ? "on" : "off");
  // Not every window manager (or none at all) gives the old size back by itself.
  if (win && !on && windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(win, windowedW_, windowedH_);
  if (win) {
    // The size event follows; refit now too, so this frame already draws the new shape.
    renderer_->HandleResize();
    RefitCanvases();
  }
}

void App::NoteWindowedSize() {
  SDL_Window* win = renderer_ ? renderer_->Window() : nullptr;
  // Both the flag and the window's own state are checked, so a size the window manager imposed
  // does not replace the one to return to.
  if (!win || fullscreen_) return;
  if (SDL_GetWindowFlags(win) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(win, &w, &h);
  if (w > 0 && h > 0) {
    windowedW_ = w;
    windowedH_ = h;
  }
}

// Tries the meanings in order: fullscreen, back, shortcut, plain key. Each match ends the search,
// so Alt+Enter does not also reach a text field as Enter. Key repeats are swallowed for the first
// two, otherwise holding F11 would flip the window back and forth.
void App::HandleKey(const void* ev) {
  const SDL_KeyboardEvent& k = static_cast<const SDL_Event*>(ev)->key;
  const SDL_Keycode code = k.keysym.sym;
  const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
  if (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER))) {
    if (!k.repeat) ToggleFullscreen();
    return;
  }
  if (code == SDLK_ESCAPE || code == SDLK_AC_BACK) {
    if (!k.repeat && events_) events_->Back();
    return;
  }
  const bool ctrl = (k.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
  // Pressing Ctrl or GUI itself already carries that modifier; without these exclusions the
  // modifier key would be sent as a shortcut of its own. It goes on as a plain key instead.
  if (ctrl && code != SDLK_LCTRL && code != SDLK_RCTRL && code != SDLK_LGUI && code != SDLK_RGUI) {
    if (events_) events_->Shortcut(code, (k.keysym.mod & KMOD_SHIFT) != 0);
    return;
  }
  if (events_) events_->Key(code);
}

// Runs every frame after Update rather than on mouse moves, since a button can appear or move
// under a resting pointer. During a drag the arrow is shown.
void App::UpdateCursor() {
  bool hand = false;
  if (pointerInside_ && events_ && !events_->IsDragging()) {
    bool inCanvas = false;
    const Vec2 at = WindowToLayout(pointerWindow_, &inCanvas);
    hand = inCanvas && events_->ClickableAt(at);
  }
  if (hand == handShown_) return;
  // Stored before the window check, so PointerShowsHand also answers correctly in headless runs.
  handShown_ = hand;
  if (!renderer_ || !renderer_->Window()) return;
  // A reference to the slot, so the cursor created below is kept for reuse and freed by the
  // destructor.
  void*& cursor = hand ? handCursor_ : arrowCursor_;
  if (!cursor) cursor = SDL_CreateSystemCursor(hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
  if (cursor) SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
}

void App::SetFocus(bool focused) {
  // Repeated reports of the same state are dropped, so components hear of changes alone. SetPaused
  // has no such filter and passes each call on.
  if (focused == focused_) return;
  focused_ = focused;
  world_->BroadcastFocus(focused);
}

void App::SetPaused(bool paused) { world_->BroadcastPause(paused); }

void App::RequestQuit(int exitCode) {
  // Just leaves a note: the current frame still runs to its end, and Run looks at the flag before
  // starting another. A later call replaces the exit code.
  quit_ = true;
  exitCode_ = exitCode;
}

namespace {
// What the player does (not what the system tells): it ends an idle spell.
bool IsInput(Uint32 type) {
  switch (type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_DROPFILE:
    // Window events count as well, so a resize or a focus change also brings back the full frame
    // rate.
    case SDL_WINDOWEVENT: return true;
    default: return false;
  }
}
}  // namespace

void App::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Hooks see the raw event before it is handled here. For a dropped file this order is
    // required, as its path is freed below.
    for (auto& hook : eventHooks_) hook(&e);
    if (IsInput(e.type)) lastInputAt_ = clock_->Now();
    switch (e.type) {
      case SDL_QUIT: RequestQuit(0); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
        {
          lastDrawn_ = 0;  // the window's picture may be gone: draw it again
          renderer_->InvalidateOutput();
        }
        // A separate test from the one above, because a restored window needs both: its picture
        // drawn again and the pause lifted.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          lastDrawn_ = 0;
          renderer_->HandleResize();
          RefitCanvases();
          NoteWindowedSize();
        } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
          pointerInside_ = false;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          SetFocus(false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          SetFocus(true);
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          SetPaused(true);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
          SetPaused(false);
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && events_) {
          // A press on a bar reaches nothing; a drag that leaves the canvas follows its edge.
          bool inCanvas = false;
          const Vec2 at = WindowToLayout({float(e.button.x), float(e.button.y)}, &inCanvas);
          if (inCanvas) events_->PointerDown(at, 0);
        } else if (e.button.button == SDL_BUTTON_RIGHT && events_) {
          bool inCanvas = false;
          const Vec2 at = WindowToLayout({float(e.button.x), float(e.button.y)}, &inCanvas);
          if (inCanvas) events_->AlternateClick(at);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        // Sent even when the release lies on a bar, at the clamped position; otherwise a press
        // begun on the canvas would have no end.
        if (e.button.button == SDL_BUTTON_LEFT && events_)
          events_->PointerUp(WindowToLayout({float(e.button.x), float(e.button.y)}), 0);
        break;
      case SDL_MOUSEMOTION:
        pointerInside_ = true;
        // Kept in window points, so UpdateCursor can convert it afresh after the canvas has been
        // refitted.
        pointerWindow_ = {float(e.motion.x), float(e.motion.y)};
        if (events_) events_->PointerMove(WindowToLayout(pointerWindow_), 0);
        break;
      case SDL_MOUSEWHEEL:
        if (events_) {
          Vec2 notches{e.wheel.preciseX, e.wheel.preciseY};
          if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = notches * -1.0f;
          // Shift turns a plain wheel sideways: down scrolls to the right.
          if ((SDL_GetModState() & KMOD_SHIFT) && notches.x == 0) notches = {-notches.y, 0};
          bool inCanvas = false;
          const Vec2 at = WindowToLayout({float(e.wheel.mouseX), float(e.wheel.mouseY)}, &inCanvas);
          if (inCanvas) events_->Scroll(at, notches);
        }
        break;
      case SDL_TEXTINPUT:
        if (events_) events_->TextInput(e.text.text);
        break;
      case SDL_KEYDOWN: HandleKey(&e); break;
      case SDL_DROPFILE:  // the hooks have read the path; SDL leaves freeing it to us
        SDL_free(e.drop.file);
        break;
      default: break;
    }
  }
}

void App::SetProbe(FrameProbe* probe) {
  probe_ = probe;
  // The replay buffer and the sample are made once and kept when the probe is removed, so
  // switching probes does not allocate them again. RunFrame relies on the sample existing whenever
  // a probe is set.
  if (probe_ && !replay_) replay_ = std::make_unique<DrawReplay>();
  if (!probe_ && renderer_) renderer_->SetRecording(nullptr);
  if (!sample_) sample_ = std::make_unique<ProbeTimes>();
}

namespace {
double MsBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
}  // namespace

void App::RunFrame(double virtualStep) {
  const auto start = std::chrono::steady_clock::now();
  if (probe_) {
    sample_->s = {};
    probing_ = true;
  }
  // Time moves before BeginFrame reads it, and events come before Update, so a frame's scripts see
  // that frame's time and input.
  if (virtual_) virtual_->Advance(virtualStep);
  World& w = *world_;
  w.BeginFrame(clock_->Now());
  if (sdlStarted_) PumpEvents();
  w.RunUpdate();
  UpdateCursor();
  w.RunCoroutines();
  w.RunLateUpdate();
  const auto updated = std::chrono::steady_clock::now();
  drewThisFrame_ = false;
  if (config_.drawEveryFrame || probe_) {
    // Skipping needs the real clock and no hook that draws, since an overlay's pixels are not in
    // the draw list. In the other cases DrawNow draws without comparing.
    if (renderer_ && !virtual_ && config_.skipUnchangedFrames && drawingHooks_ == 0) {
      // The list is built anyway; drawing it again would give the picture the window shows.
      const auto t0 = std::chrono::steady_clock::now();
      DrawList list;
      world_->CollectDraw(list);
      const uint64_t print = Fingerprint(list);
      const double collectMs = MsBetween(t0, std::chrono::steady_clock::now());
      // Zero means the list cannot be compared, so such a frame is drawn even if the previous one
      // also gave zero.
      if (print != 0 && print == lastDrawn_) {
        ++skippedFrames_;
        // An unchanged frame counts as a small change, which lets a still screen reach the idle
        // rate. Draw hooks are not called on this path.
        smallChange_ = true;
        if (probe_) {
          sample_->s.drawListMs = collectMs;
          sample_->s.draws = static_cast<int>(list.commands.size());
        }
      } else {
        if (probe_) DrawProbed(list, collectMs);
        else DrawCollected(list);
        lastDrawn_ = print;
      }
    } else {
      DrawNow();
    }
  }
  const auto end = std::chrono::steady_clock::now();
  // Taken before the end-of-frame routines and the pacing sleep, so neither is part of the figure.
  lastFrameMs_ = std::chrono::duration<double, std::milli>(end - start).count();
  w.RunEndOfFrame();
  if (probe_) {
    probing_ = false;
    FrameSample& s = sample_->s;
    // Adds the time on both sides of drawing: 3 ms up to LateUpdate and 1 ms of end-of-frame
    // routines give 4 ms, however long the drawing between them took.
    s.updateMs = MsBetween(start, updated) + MsBetween(end, std::chrono::steady_clock::now());
    s.drew = drewThisFrame_;
    if (probe_->labeler) s.label = probe_->labeler();
    probe_->Add(s);
  }

  // Pace a real-time window to the target rate; vsync is off by design.
  if (!virtual_ && config_.targetFrameRate > 0) {
    const double now = clock_->Now();
    // The first paced frame starts the idle countdown, so a program nobody has touched can become
    // idle too.
    if (lastInputAt_ < 0) lastInputAt_ = now;
    // Ambient animation alone with nobody touching: a lower rate looks the same and costs less.
    const bool idle = config_.idleFrameRate > 0 && config_.idleFrameRate < config_.targetFrameRate && !probe_ &&
                      smallChange_ && now - lastInputAt_ >= config_.idleAfterSeconds;
    if (idle != idlePaced_) {
      nextFrameAt_ = 0;  // input restores the full rate at once
      if (renderer_) renderer_->SetBandsPaused(idle);
    }
    idlePaced_ = idle;
    const double period = 1.0 / (idle ? config_.idleFrameRate : config_.targetFrameRate);
    // Deadlines step from the previous deadline, not from now, so small sleep errors do not add
    // up. At 60 frames a second, a deadline of 100 ms reached at 104 ms gives 116.7 next. Reached
    // at 130 ms it is over one period late, so counting restarts from now instead of rushing
    // frames to catch up.
    if (nextFrameAt_ <= 0 || now - nextFrameAt_ > period) nextFrameAt_ = now;
    nextFrameAt_ += period;
    const double wait = nextFrameAt_ - clock_->Now();
    // The clock is read again to allow for time spent since. Waits of half a millisecond or less
    // are skipped.
    if (wait > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
}

void App::DrawNow() {
  if (!renderer_) return;
  lastDrawn_ = 0;  // a picture drawn out of turn (a screenshot) is not the frame's
  const auto t0 = std::chrono::steady_clock::now();
  DrawList list;
  world_->CollectDraw(list);
  // Inside a probed RunFrame the drawing has to be timed, so it takes the other path and fills the
  // frame's sample.
  if (probing_) return DrawProbed(list, MsBetween(t0, std::chrono::steady_clock::now()));
  DrawCollected(list);
}

void App::DrawCollected(DrawList& list) {
  // Bars are filled after the scene and before the hooks, so an overlay can draw over them and
  // still be shown by EndFrame.
  renderer_->BeginFrame(config_.clearColor);
  renderer_->Submit(list);
  renderer_->FillOutsideView(config_.barColor);
  for (auto& hook : drawHooks_) hook();
  NoteDrawn();
  renderer_->EndFrame();
  drewThisFrame_ = true;
}

void App::NoteDrawn() {
  // Hooks that draw put pixels the next frame's comparison does not know of.
  if (drawingHooks_ > 0) renderer_->InvalidateOutput();
  const RenderStats& st = renderer_->Stats();
  // Widened to 64 bits before multiplying, so a large output cannot overflow an int.
  const int64_t all = int64_t(renderer_->PixelWidth()) * renderer_->PixelHeight();
  // Small means under half the picture. Of 540 x 960 = 518400 pixels, 200000 redrawn is small
  // (400000 is less), while 260000 is not (520000 is more).
  smallChange_ = !st.wholeRedraw && st.damagePixels * 2 < all;
}

// The same steps as DrawNow, each timed. SDL may queue draws until the frame is shown, so the
// queue is flushed at each step's end: the rasterising is counted where it happens.
void App::DrawProbed(DrawList& list, double collectMs) {
  using C = std::chrono::steady_clock;
  FrameSample& s = sample_->s;
  const auto t1 = C::now();
  const bool replay = probe_->replay;
  if (replay) {
    replay_->Clear();
    // Recording covers the scene and the bars and stops before the hooks, so the replay repeats
    // the same work that rasterMs measures.
    renderer_->SetRecording(replay_.get());
  }
  renderer_->BeginFrame(config_.clearColor);
  renderer_->Submit(list);
  renderer_->FillOutsideView(config_.barColor);
  renderer_->SetRecording(nullptr);
  SDL_RenderFlush(renderer_->Sdl());
  const auto t2 = C::now();
  // Beside ours, so the output keeps the picture the next frame builds on.
  if (replay && !replay_->Empty()) {
    renderer_->PlayAside(*replay_);
    // The floor keeps the figure above zero even when the timer shows no difference.
    s.replayMs = std::max(1e-6, MsBetween(t2, C::now()));
  }
  const auto t3 = C::now();
  for (auto& hook : drawHooks_) hook();
  NoteDrawn();
  renderer_->EndFrame();
  const auto t4 = C::now();
  s.drawListMs = collectMs;
  // The replay falls between t2 and t3 and so burdens neither figure. The draw hooks are counted
  // in presentMs.
  s.rasterMs = MsBetween(t1, t2);
  s.presentMs = MsBetween(t3, t4);
  s.draws = static_cast<int>(list.commands.size());
  const RenderStats& st = renderer_->Stats();
  s.quads = st.quads;
  s.rotated = st.rotated;
  s.geometry = st.geometry;
  const double all = double(renderer_->PixelWidth()) * renderer_->PixelHeight();
  // With 129600 of 518400 pixels redrawn the share is 0.25. An output without pixels gives 0
  // rather than a division by zero.
  s.redrawnShare = all > 0 ? double(st.damagePixels) / all : 0;
  drewThisFrame_ = true;
}


// Hashes what decides the picture, starting with the output and canvas sizes, as the same list
// looks different at another size. A new DrawCommand field that affects drawing must be added
// here, or a frame differing in that field alone would be skipped.
uint64_t App::Fingerprint(const DrawList& list) const {
  Fnv f;
  f.Value(renderer_->PixelWidth());
  f.Value(renderer_->PixelHeight());
  f.Value(canvasSize_);
  for (const DrawCommand& c : list.commands) {
    if (c.texture && !c.texture->FixedPixels()) return 0;
    // The serial stands for the texture rather than its address, which could be reused by another
    // one. Untextured commands use 0.
    const uint64_t tex = c.texture ? c.texture->Serial() : 0;
    f.Value(tex);
    f.Value(c.kind);
    f.Value(c.sortKey);
    f.Value(c.clip);
    f.Value(c.color);
    f.Value(c.transform);
    f.Value(c.local);
    f.Value(c.src);
    f.Value(c.firstVertex);
    f.Value(c.vertexCount);
    f.Value(c.firstIndex);
    f.Value(c.indexCount);
  }
  if (!list.vertices.empty()) f.Bytes(list.vertices.data(), list.vertices.size() * sizeof(DrawVertex));
  if (!list.indices.empty()) f.Bytes(list.indices.data(), list.indices.size() * sizeof(int));
  if (!list.clips.empty()) f.Bytes(list.clips.data(), list.clips.size() * sizeof(Rect));
  // Zero is reserved for lists that cannot be compared, so a hash that happens to be 0 becomes 1.
  return f.h == 0 ? 1 : f.h;
}

bool App::Screenshot(const std::string& pngPath) {
  if (!renderer_) return false;
  // Draws afresh, so the file shows the current scene even when a headless run has not been
  // drawing its frames.
  DrawNow();
  return renderer_->SaveScreenshot(pngPath);
}

int App::Run(long long maxFrames) {
  long long frames = 0;
  // A negative limit means no limit, and 0 returns without running a frame. Frames whose drawing
  // was skipped count towards the limit too.
  while (!quit_ && (maxFrames < 0 || frames < maxFrames)) {
    RunFrame();
    ++frames;
  }
  return exitCode_;
}

}  // namespace engine
