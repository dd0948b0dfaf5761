// Play-script text: the line parser with the engine's commands and the quoted-argument split
// every command uses (the lines are not run).
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "engine/app/App.h"
#include "engine/testing/Driver.h"
#include "engine/testing/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Quiet();
  static engine::App* app = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::AppConfig config;
    config.headless = true;
    config.width = 54;
    config.height = 96;
    auto* a = new engine::App(config);
    if (!a->Init()) __builtin_trap();
    return a;
  }();
  static engine::testing::Driver driver(*app);
  engine::testing::ScriptRunner runner(driver);
  const auto text = fuzzsupport::Text(data, size);
  runner.Load(text);
  std::string before, quoted;
  engine::testing::SplitQuoted(std::string(text), &before, &quoted);
  return 0;
}
