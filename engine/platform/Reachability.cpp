/*
 * Answers from a forced mode or from a cached probe result. IsReachable drives the work: it
 * collects a finished background probe, starts another when the last check is old enough, and
 * returns the cached value without waiting for the worker. Results enter the cache through Store
 * alone. SetOverride discards what was known, so the next query in Auto probes on the calling
 * thread again.
 */
#include "engine/platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <system_error>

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

Reachability::Reachability(const Clock* clock, Probe probe, Recheck recheck)
    : clock_(clock), probe_(std::move(probe)), recheck_(recheck) {
  if (!clock_) {
    ownClock_ = std::make_unique<RealClock>();
    clock_ = ownClock_.get();
  }
  if (!probe_) probe_ = &Reachability::InterfacesUp;
}

Reachability::~Reachability() {
  // Lets a running probe finish before the members and whatever the probe refers to can go away.
  if (pending_.valid()) pending_.wait();
}

bool Reachability::IsReachable() {
  if (override_ == NetOverride::Online) return true;
  if (override_ == NetOverride::Offline) return false;
  // The zero wait only asks whether the result is in. get() empties the future, which lets a later
  // call start the next re-read.
  if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) Store(pending_.get());
  const double now = clock_->Now();
  // With no earlier answer to return, the first probe runs here even in Background mode.
  if (!checked_) {
    Store(probe_());
    lastCheck_ = now;
  } else if (now - lastCheck_ >= kRecheckSeconds && !pending_.valid()) {
    // Stamped at the start of the check, not at its end: one begun at 10.0 allows the next from
    // 11.0, provided its result has been collected by then.
    lastCheck_ = now;
    if (recheck_ == Recheck::Background) {
      try {
        pending_ = std::async(std::launch::async, probe_);
      } catch (const std::system_error& e) {
        log::Warn("network: no thread for the interface check ({}); checking here", e.what());
        Store(probe_());
      }
    } else {
      Store(probe_());
    }
  }
  return cached_;
}

void Reachability::Store(bool up) {
  // The first result after construction or a mode switch is not logged as a change, because
  // checked_ is still false.
  if (checked_ && up != cached_) log::Info("network: {}", up ? "reachable" : "not reachable");
  cached_ = up;
  checked_ = true;
}

void Reachability::SetOverride(NetOverride mode) {
  if (mode == override_) return;
  log::Info("network: mode {}", ToString(mode));
  override_ = mode;
  if (pending_.valid()) pending_.wait();  // an answer from before the switch is stale
  pending_ = {};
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
    // An interface may be listed without an address, so the pointer is tested before its family is
    // read.
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING) || (i->ifa_flags & IFF_LOOPBACK))
      continue;
    if (i->ifa_addr->sa_family == AF_INET) {
      up = true;
    } else if (i->ifa_addr->sa_family == AF_INET6) {
      // A link-local address alone reaches no further than the cable.
      const auto* a6 = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
      // An interface with only fe80::1 leaves this false, and the loop goes on to the next entry.
      up = !IN6_IS_ADDR_LINKLOCAL(&a6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&a6->sin6_addr);
    }
  }
  freeifaddrs(list);
  return up;
}

}  // namespace engine
