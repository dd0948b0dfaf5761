/*
 * Builds a headless App from the config, initialises it, then hands it to a Driver; Init's result
 * is only stored, so tests should check ok() first.
 */
#include "engine/testing/Harness.h"

namespace engine::testing {

Harness::Harness(HarnessConfig config) {
  AppConfig ac;
  ac.headless = true;
  ac.width = config.width;
  ac.height = config.height;
  ac.seed = config.seed;
  ac.virtualUtcStart = config.utcStart;
  ac.drawEveryFrame = false;
  app_ = std::make_unique<App>(ac);
  ok_ = app_->Init();
  driver_ = std::make_unique<Driver>(*app_);
}

}  // namespace engine::testing
