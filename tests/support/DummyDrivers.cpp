// Every test binary runs SDL on its dummy video and audio drivers unless the caller chose
// others: no display or sound card is needed, and no test reaches a real device by accident.
#include <cstdlib>

namespace {
const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
