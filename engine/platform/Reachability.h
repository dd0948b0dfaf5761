#pragma once
// Whether the network can be reached, as the game asks before online-only steps.
//
// Auto: reachable while some interface is up and running with a non-loopback address
// (IPv4, or IPv6 other than link-local), read with getifaddrs and re-read at most once a
// second. Online/Offline: forced, from the command line (--net online|offline) or a play
// script's `net` line, switchable at any time; Auto goes back to the interfaces.
// Main thread only. With Recheck::Background the re-reads after the first run on a worker:
// getifaddrs asks the kernel over netlink, about a millisecond a time, which is a frame's
// whole budget for a busy screen; the answer is the last one read until the new one is in.
#include <functional>
#include <future>
#include <memory>
#include <string_view>

#include "engine/core/Clock.h"

namespace engine {

enum class NetOverride { Auto, Online, Offline };

// "auto", "online", "offline" (lower case); false leaves `out` alone.
bool ParseNetOverride(std::string_view text, NetOverride* out);
const char* ToString(NetOverride mode);

class Reachability {
 public:
  using Probe = std::function<bool()>;
  enum class Recheck { Inline, Background };
  // `clock` paces the interface check and must outlive this object; null uses a real clock.
  // `probe` replaces the interface check (tests); empty uses InterfacesUp. The first check is
  // always made at once; `recheck` says where the later ones run (a background probe must be
  // safe to call from another thread).
  explicit Reachability(const Clock* clock = nullptr, Probe probe = {}, Recheck recheck = Recheck::Inline);
  ~Reachability();

  bool IsReachable();
  void SetOverride(NetOverride mode);
  NetOverride Override() const { return override_; }

  // The getifaddrs check itself, uncached.
  static bool InterfacesUp();

  static constexpr double kRecheckSeconds = 1.0;

 private:
  std::unique_ptr<Clock> ownClock_;
  const Clock* clock_;
  Probe probe_;
  NetOverride override_ = NetOverride::Auto;
  bool checked_ = false;
  double lastCheck_ = 0;
  bool cached_ = false;
  Recheck recheck_;
  std::future<bool> pending_;  // a background re-read in flight
  void Store(bool up);
};

}  // namespace engine
