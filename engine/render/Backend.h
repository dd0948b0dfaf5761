#pragma once
// Which drawing backend a window gets. Without a GPU a GL driver still starts, rasterising on
// the CPU (Mesa's llvmpipe): it costs more start-up (its shader compiler) and redraws every
// frame whole, while the engine's software path redraws only what changed and presents just
// those rectangles. So a window asks for a GPU only where one is likely there.
#include <string>
#include <string_view>

namespace engine {

enum class RenderBackend { Auto, Gpu, Software };

// What the choice looks at, read from the system by ReadBackendFacts (tests pass their own).
struct BackendFacts {
  bool driverNamed = false;     // SDL_RENDER_DRIVER is set: SDL picks that one itself
  bool softwareGl = false;      // LIBGL_ALWAYS_SOFTWARE asks GL for its CPU rasteriser
  bool probesDevices = false;   // a system whose GPUs show as device nodes (desktop Linux)
  bool gpuNode = false;         // such a node is there (/dev/dri/renderD*)
};

BackendFacts ReadBackendFacts();

struct BackendChoice {
  RenderBackend backend = RenderBackend::Gpu;  // Gpu or Software, never Auto
  std::string reason;                          // for the log
};

BackendChoice ChooseBackend(RenderBackend wanted, const BackendFacts& facts);

// "auto", "gpu", "software"; false for anything else.
bool ParseBackend(std::string_view text, RenderBackend* out);

}  // namespace engine
