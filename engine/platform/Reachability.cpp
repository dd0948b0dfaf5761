#include "engine/platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "engine/core/Log.h"

namespace engine {

bool ParseNetOverride(std::string_view text, NetOverride* out) {
  if (text == "auto") *out = NetOverride::Auto;
  else if (text == "online") *out = NetOverride::Online;
  else if (text == "offline") *out = NetOverride::Offline;
  else return false;
  return true;
}

const char* ToString(NetOverride mode) {
  switch (mode) {
    case NetOverride::Online: return "online";
    case NetOverride::Offline: return "offline";
    default: return "auto";
  }
}

Reachability::Reachability(const Clock* clock, Probe probe) : clock_(clock), probe_(std::move(probe)) {
  if (!clock_) {
    ownClock_ = std::make_unique<RealClock>();
    clock_ = ownClock_.get();
  }
  if (!probe_) probe_ = &Reachability::InterfacesUp;
}

bool Reachability::IsReachable() {
  if (override_ == NetOverride::Online) return true;
  if (override_ == NetOverride::Offline) return false;
  const double now = clock_->Now();
  if (!checked_ || now - lastCheck_ >= kRecheckSeconds) {
    const bool up = probe_();
    if (checked_ && up != cached_) log::Info("network: {}", up ? "reachable" : "not reachable");
    cached_ = up;
    checked_ = true;
    lastCheck_ = now;
  }
  return cached_;
}

void Reachability::SetOverride(NetOverride mode) {
  if (mode == override_) return;
  log::Info("network: mode {}", ToString(mode));
  override_ = mode;
  checked_ = false;  // the interfaces may have changed while forced
}

bool Reachability::InterfacesUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    log::Warn("network: getifaddrs failed; treating the network as not reachable");
    return false;
  }
  bool up = false;
  for (const ifaddrs* i = list; i && !up; i = i->ifa_next) {
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING) || (i->ifa_flags & IFF_LOOPBACK))
      continue;
    if (i->ifa_addr->sa_family == AF_INET) {
      up = true;
    } else if (i->ifa_addr->sa_family == AF_INET6) {
      // A link-local address alone reaches no further than the cable.
      const auto* a6 = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
      up = !IN6_IS_ADDR_LINKLOCAL(&a6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&a6->sin6_addr);
    }
  }
  freeifaddrs(list);
  return up;
}

}  // namespace engine
