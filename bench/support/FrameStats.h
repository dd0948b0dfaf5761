#pragma once
// Frame timing helpers shared by the real-game benchmarks: milliseconds of a clock interval,
// this thread's own CPU time, and a percentile of a set of frame times.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace benchsupport {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// This thread's own CPU time: what the frame cost, without the time another process on a
// shared machine took the core away in the middle of it.
inline double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The q-quantile (0..1) of `v` by rank; 0 for none.
inline double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

}  // namespace benchsupport
