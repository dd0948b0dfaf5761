/*
 * Picks GPU or software drawing from a few facts about the system. ReadBackendFacts does the
 * environment and device reads, while ChooseBackend depends on its arguments alone, so any
 * combination can be tried on any machine.
 */
#include "engine/render/Backend.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  // Unset, empty and "0" count as off; any other text, even "false", counts as on.
  return v && *v && std::string_view(v) != "0";
}

bool AnyRenderNode() {
  std::error_code ec;
  // With the error code form, a missing or unreadable folder does not throw and reads as no node.
  std::filesystem::directory_iterator it("/dev/dri", ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

}  // namespace

BackendFacts ReadBackendFacts() {
  BackendFacts f;
  f.driverNamed = EnvSet("SDL_RENDER_DRIVER");
  f.softwareGl = EnvSet("LIBGL_ALWAYS_SOFTWARE");
#if defined(__linux__) && !defined(__ANDROID__)
  f.probesDevices = true;
  f.gpuNode = AnyRenderNode();
#endif
  return f;
}

BackendChoice ChooseBackend(RenderBackend wanted, const BackendFacts& facts) {
  switch (wanted) {
    case RenderBackend::Gpu:
      return {RenderBackend::Gpu, "asked for"};
    case RenderBackend::Software:
      return {RenderBackend::Software, "asked for"};
    case RenderBackend::Auto:
      break;
  }
  // Order matters: a named driver wins even when LIBGL_ALWAYS_SOFTWARE is set, and the device node
  // is considered last.
  if (facts.driverNamed) return {RenderBackend::Gpu, "SDL_RENDER_DRIVER names the driver"};
  if (facts.softwareGl) return {RenderBackend::Software, "LIBGL_ALWAYS_SOFTWARE is set"};
  if (facts.probesDevices && !facts.gpuNode) return {RenderBackend::Software, "no GPU render node in /dev/dri"};
  return {RenderBackend::Gpu, "default"};
}

bool ParseBackend(std::string_view text, RenderBackend* out) {
  if (text == "auto") *out = RenderBackend::Auto;
  else if (text == "gpu") *out = RenderBackend::Gpu;
  else if (text == "software") *out = RenderBackend::Software;
  else return false;
  return true;
}

}  // namespace engine
