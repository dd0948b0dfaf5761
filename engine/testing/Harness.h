/*
 * Owns an App together with the Driver that operates it, and forwards the common Driver calls so a
 * test can talk to one object. The constructor does all the setup, and ok() reports whether
 * App::Init succeeded.
 */
#pragma once
// A headless game world for tests: a software-rendered App on the virtual clock, with a Driver.
#include <memory>

#include "engine/app/App.h"
#include "engine/testing/Driver.h"

namespace engine::testing {

struct HarnessConfig {
  int width = 540;
  int height = 960;
  uint64_t seed = 1;
  int64_t utcStart = 1767225600;  // 2026-01-01T00:00:00Z
};

class Harness {
 public:
  explicit Harness(HarnessConfig config = {});
  bool ok() const { return ok_; }
  App& app() { return *app_; }
  World& world() { return app_->world(); }
  Driver& driver() { return *driver_; }

  void Frame() { driver_->Frame(); }
  void Frames(int n) { driver_->Frames(n); }
  void Advance(double seconds) { driver_->Advance(seconds); }
  bool Tap(std::string_view node, std::string* why = nullptr) { return driver_->Tap(node, why); }
  Node* Find(std::string_view node) { return driver_->Find(node); }
  bool Screenshot(const std::string& png) { return driver_->Screenshot(png); }

 private:
  std::unique_ptr<App> app_;
  // Declared after app_ so that it is destroyed first: the Driver was built from a reference to
  // *app_.
  std::unique_ptr<Driver> driver_;
  bool ok_ = false;
};

}  // namespace engine::testing
