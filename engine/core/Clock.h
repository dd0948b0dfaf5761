#pragma once
// Where frame time comes from: the real monotonic clock in the app, a virtual one in tests.
#include <cstdint>
#include <ctime>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since an arbitrary origin.
  virtual double Now() const = 0;
  // Wall-clock UTC seconds since the Unix epoch (calendar logic reads this).
  virtual int64_t UtcNow() const = 0;
};

class RealClock final : public Clock {
 public:
  double Now() const override;
  int64_t UtcNow() const override { return static_cast<int64_t>(std::time(nullptr)); }
};

// Moves only when told to. Starts at monotonic 0 and at the given UTC time.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(int64_t utcStart = 1767225600 /* 2026-01-01T00:00:00Z */) : utc_(utcStart) {}
  double Now() const override { return now_; }
  int64_t UtcNow() const override { return utc_ + static_cast<int64_t>(now_); }
  void Advance(double seconds) { now_ += seconds; }
  void SetUtc(int64_t utcAtNow) { utc_ = utcAtNow - static_cast<int64_t>(now_); }

 private:
  double now_ = 0;
  int64_t utc_;
};

}  // namespace engine
