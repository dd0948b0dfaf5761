#include "engine/app/App.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/scene/Canvas.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"

namespace engine {

App::App(AppConfig config) : config_(std::move(config)) {
  if (config_.headless) {
    config_.virtualClock = true;
  }
  if (config_.virtualClock) {
    auto vc = std::make_unique<VirtualClock>(config_.virtualUtcStart ? config_.virtualUtcStart
                                                                      : RealClock().UtcNow());
    virtual_ = vc.get();
    clock_ = std::move(vc);
  } else {
    clock_ = std::make_unique<RealClock>();
  }
  world_ = std::make_unique<World>();
  if (config_.seed) {
    world_->gameRandom.Seed(config_.seed);
    world_->visualRandom.Seed(config_.seed * 0x9E3779B97F4A7C15ull + 1);
  }
}

App::~App() {
  // The scene goes first: its components may still hold textures of the renderer.
  world_.reset();
  text_.reset();
  renderer_.reset();
  if (sdlStarted_) SDL_Quit();
}

bool App::Init() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    log::Error("SDL could not start: {}", SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  RendererSettings rs;
  rs.headless = config_.headless;
  rs.title = config_.title;
  if (config_.width > 0 && config_.height > 0) {
    rs.width = config_.width;
    rs.height = config_.height;
  } else if (!config_.headless) {
    // A portrait window: 540 x 960, or 90 % of the display's height when that is smaller.
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0 && mode.h * 0.9 < 960) {
      rs.height = static_cast<int>(mode.h * 0.9);
      rs.width = rs.height * 9 / 16;
    }
  }
  renderer_ = Renderer::Create(rs);
  if (!renderer_) return false;
  text_ = std::make_unique<TextCache>(*renderer_);

  world_->Provide<Renderer>(renderer_.get());
  world_->Provide<TextCache>(text_.get());
  world_->Provide<App>(this);
  world_->Provide<Clock>(clock_.get());
  TweenManager::Install(*world_);
  ownedEvents_ = std::make_unique<EventSystem>(*world_);
  events_ = ownedEvents_.get();
  world_->Provide<EventSystem>(events_);
  RefitCanvases();
  if (!config_.headless) SDL_StopTextInput();  // text input opens when a field takes focus
  return true;
}

Node* App::CreateCanvas(std::string name, int sortingOrder, std::string_view layer) {
  Node* root = world_->CreateRoot(std::move(name));
  root->SetLayer(world_->Layer(layer));
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  canvas->Fit(renderer_ ? float(renderer_->PixelWidth()) : 1080.0f,
              renderer_ ? float(renderer_->PixelHeight()) : 1920.0f);
  canvases_.push_back(Ref<Canvas>(canvas));
  return root;
}

Node* App::WorldRoot() {
  if (!worldRoot_) {
    worldRoot_ = world_->CreateRoot("World");
    worldRoot_->SetLayer(world_->Layer("Character"));
    worldRoot_->SetSizeDelta({0, 0});
    worldRoot_->SetLocalScale(kLayoutUnitsPerWorldUnit);
  }
  return worldRoot_;
}

void App::RefitCanvases() {
  if (!renderer_) return;
  const float pw = float(renderer_->PixelWidth()), ph = float(renderer_->PixelHeight());
  canvasSize_ = CanvasSizeFor(pw, ph);
  renderer_->SetView(canvasSize_);
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  for (auto& c : canvases_) c->Fit(pw, ph);
}

Vec2 App::PixelToLayout(float px, float py) const {
  if (!renderer_) return {px, py};
  // Mouse coordinates are in window points; the output may have more pixels (high-DPI).
  if (SDL_Window* win = renderer_->Window()) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(win, &ww, &wh);
    if (ww > 0 && wh > 0) {
      px *= float(renderer_->PixelWidth()) / float(ww);
      py *= float(renderer_->PixelHeight()) / float(wh);
    }
  }
  return renderer_->PixelToLayout({px, py});
}

void App::SetFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  world_->BroadcastFocus(focused);
}

void App::SetPaused(bool paused) { world_->BroadcastPause(paused); }

void App::RequestQuit(int exitCode) {
  quit_ = true;
  exitCode_ = exitCode;
}

void App::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    for (auto& hook : eventHooks_) hook(&e);
    switch (e.type) {
      case SDL_QUIT: RequestQuit(0); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          renderer_->HandleResize();
          RefitCanvases();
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
          events_->PointerDown(PixelToLayout(float(e.button.x), float(e.button.y)), 0);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && events_)
          events_->PointerUp(PixelToLayout(float(e.button.x), float(e.button.y)), 0);
        break;
      case SDL_MOUSEMOTION:
        if (events_) events_->PointerMove(PixelToLayout(float(e.motion.x), float(e.motion.y)), 0);
        break;
      case SDL_TEXTINPUT:
        if (events_) events_->TextInput(e.text.text);
        break;
      case SDL_KEYDOWN:
        if (events_) events_->Key(e.key.keysym.sym);
        break;
      default: break;
    }
  }
}

void App::RunFrame(double virtualStep) {
  const auto start = std::chrono::steady_clock::now();
  if (virtual_) virtual_->Advance(virtualStep);
  World& w = *world_;
  w.BeginFrame(clock_->Now());
  if (sdlStarted_) PumpEvents();
  w.RunUpdate();
  w.RunCoroutines();
  w.RunLateUpdate();
  drewThisFrame_ = false;
  if (config_.drawEveryFrame) DrawNow();
  const auto end = std::chrono::steady_clock::now();
  lastFrameMs_ = std::chrono::duration<double, std::milli>(end - start).count();
  w.RunEndOfFrame();

  // Pace a real-time window to the target rate; vsync is off by design.
  if (!virtual_ && config_.targetFrameRate > 0) {
    const double period = 1.0 / config_.targetFrameRate;
    const double now = clock_->Now();
    if (nextFrameAt_ <= 0 || now - nextFrameAt_ > period) nextFrameAt_ = now;
    nextFrameAt_ += period;
    const double wait = nextFrameAt_ - clock_->Now();
    if (wait > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
}

void App::DrawNow() {
  if (!renderer_) return;
  DrawList list;
  world_->CollectDraw(list);
  renderer_->BeginFrame(config_.clearColor);
  renderer_->Submit(list);
  for (auto& hook : drawHooks_) hook();
  renderer_->EndFrame();
  drewThisFrame_ = true;
}

bool App::Screenshot(const std::string& pngPath) {
  if (!renderer_) return false;
  DrawNow();
  return renderer_->SaveScreenshot(pngPath);
}

int App::Run(long long maxFrames) {
  long long frames = 0;
  while (!quit_ && (maxFrames < 0 || frames < maxFrames)) {
    RunFrame();
    ++frames;
  }
  return exitCode_;
}

}  // namespace engine
