// Routines driven by a scheduler on a hand-stepped clock.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Steps frames like the app does: time, update-phase routines, end-of-frame routines.
struct Loop {
  Time time;
  Scheduler sched{&time};
  double clock = 0;
  // The clock holds the total time, not a step, because BeginFrame takes an absolute time. Time
  // moves first, so both sweeps see the new frame. The update sweep comes before the end-of-frame
  // one, so a routine that reaches an EndOfFrame wait during update can still resume in the same
  // frame.
  void Frame(double dt = 1.0 / 60) {
    clock += dt;
    time.BeginFrame(clock);
    sched.RunUpdatePhase();
    sched.RunEndOfFramePhase();
  }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // The loop itself is the owner passed for each routine started here; a test that needs several
  // owners calls the scheduler directly.
  RoutineHandle Start(Task t, const char* name = "test") { return sched.Start(std::move(t), this, {}, name); }
};

struct CapturedLog {
  std::vector<std::string> lines;
  CapturedLog() {
    // A lambda without captures can serve as a plain callback, so the instance travels through the
    // user pointer. The sink holds this address, so the object must stay where it was built.
    log::SetCaptureSink([](log::Level, std::string_view m, void* u) { static_cast<CapturedLog*>(u)->lines.emplace_back(m); },
                        this);
  }
  // Unhooks the sink, so that later log lines are not written into a destroyed object.
  ~CapturedLog() { log::SetCaptureSink(nullptr, nullptr); }
  bool Contains(const std::string& s) const {
    for (auto& l : lines)
      if (l.find(s) != std::string::npos) return true;
    return false;
  }
};

// Step is a reference kept in the routine's frame, so the caller's variable must live as long as
// the routine may still resume.
Task RunsToFirstWait(int& step) {
  step = 1;
  co_await NextFrame();
  step = 2;
}

TEST(Coroutine, RunsSynchronouslyToFirstWaitThenResumesNextFrame) {
  Loop loop;
  loop.Frame();
  int step = 0;
  loop.Start(RunsToFirstWait(step));
  EXPECT_EQ(step, 1);
  loop.sched.RunUpdatePhase();  // same frame: must not resume yet
  EXPECT_EQ(step, 1);
  loop.Frame();
  EXPECT_EQ(step, 2);
  EXPECT_EQ(loop.sched.RunningCount(), 0u);
}

Task WaitGame(float s, bool& done) {
  co_await WaitSeconds(s);
  done = true;
}
Task WaitReal(float s, bool& done) {
  co_await WaitSecondsRealtime(s);
  done = true;
}

TEST(Coroutine, GameTimeWaitsFreezeWithTimeScaleZeroRealTimeWaitsDoNot) {
  Loop loop;
  loop.Frame();
  bool game = false, real = false;
  loop.Start(WaitGame(0.5f, game));
  loop.Start(WaitReal(0.5f, real));
  loop.time.timeScale = 0;
  loop.Frames(60);  // one second of real time
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  loop.time.timeScale = 1;
  // 29 frames are about 0.483 s of game time, just short of 0.5. The next two reach about 0.517,
  // which leaves a frame of slack for rounding at exactly 30/60.
  loop.Frames(29);
  EXPECT_FALSE(game);
  loop.Frames(2);
  EXPECT_TRUE(game);
}

TEST(Coroutine, ZeroSecondWaitStillYieldsOneFrame) {
  Loop loop;
  loop.Frame();
  bool done = false;
  loop.Start(WaitGame(0, done));
  EXPECT_FALSE(done);
  loop.Frame();
  EXPECT_TRUE(done);
}

Task CountFrames(int n, int& resumedAtFrame, const Time& t) {
  co_await WaitFrames(n);
  resumedAtFrame = static_cast<int>(t.frameCount);
}

TEST(Coroutine, WaitFramesCountsFrameStarts) {
  struct Row {
    int n, expectedDelta;
  };
  // Counts of zero and below behave as one. Started in frame 1, a wait of 3 resumes in frame 4,
  // and a wait of -2 in frame 2.
  for (Row r : {Row{1, 1}, Row{3, 3}, Row{0, 1}, Row{-2, 1}}) {
    Loop loop;
    loop.Frame();
    int at = -1;
    loop.Start(CountFrames(r.n, at, loop.time));
    loop.Frames(5);
    EXPECT_EQ(at, 1 + r.expectedDelta) << "n=" << r.n;
  }
}

Task EndOfFrameTwice(std::vector<std::string>& log, Scheduler& s) {
  co_await EndOfFrame();
  log.push_back("eof1@" + std::to_string(s.time().frameCount));
  co_await EndOfFrame();  // suspending inside the sweep waits for the next frame's sweep
  log.push_back("eof2@" + std::to_string(s.time().frameCount));
}

TEST(Coroutine, EndOfFrameResumesAfterThisFrameAndNotTwiceInOneSweep) {
  Loop loop;
  // The frame is stepped by hand so the routine can start between the two sweeps; Frame() would
  // already have run the end-of-frame sweep.
  loop.clock += 1.0 / 60;
  loop.time.BeginFrame(loop.clock);
  loop.sched.RunUpdatePhase();
  std::vector<std::string> log;
  loop.Start(EndOfFrameTwice(log, loop.sched));
  loop.sched.RunEndOfFramePhase();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "eof1@1");
  loop.Frame();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "eof2@2");
}

Task Until(const bool& flag, int& resumed) {
  co_await WaitUntil([&flag] { return flag; });
  resumed++;
}

TEST(Coroutine, WaitUntilChecksEachFrame) {
  Loop loop;
  loop.Frame();
  bool flag = true;  // already true: still waits for a later frame
  int resumed = 0;
  loop.Start(Until(flag, resumed));
  EXPECT_EQ(resumed, 0);
  // Cleared before any frame runs, so the true value seen at the start must not have counted.
  flag = false;
  loop.Frames(3);
  EXPECT_EQ(resumed, 0);
  flag = true;
  loop.Frame();
  EXPECT_EQ(resumed, 1);
}

Task Child(std::vector<int>& trace) {
  trace.push_back(1);
  co_await NextFrame();
  trace.push_back(2);
}
Task Parent(std::vector<int>& trace) {
  trace.push_back(0);
  co_await Child(trace);
  trace.push_back(3);
  co_await NextFrame();
  trace.push_back(4);
}

TEST(Coroutine, AwaitingAChildRoutineRunsItInline) {
  Loop loop;
  loop.Frame();
  std::vector<int> trace;
  loop.Start(Parent(trace));
  EXPECT_EQ(trace, (std::vector<int>{0, 1}));
  // The child resumes and ends in this frame, and the parent goes straight on to push 3: a
  // finishing child costs its parent no extra frame.
  loop.Frame();
  EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3}));
  loop.Frame();
  EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3, 4}));
}

// A build in parts, with a nested routine of two parts of its own, as the main scene is built.
Task BuildPart(std::vector<int>& trace, bool spread, int first) {
  trace.push_back(first);
  co_await NextFrameIf(spread);
  trace.push_back(first + 1);
}
Task SpreadBuild(std::vector<int>& trace, bool spread, bool& done) {
  trace.push_back(0);
  // With spread false this does not suspend, so the whole build runs inside Start.
  co_await NextFrameIf(spread);
  trace.push_back(1);
  co_await NextFrameIf(spread);
  auto nested = BuildPart(trace, spread, 2);
  co_await nested;
  // Without this wait, part 4 would run in the same frame as part 3, since the nested routine's
  // end does not yield.
  co_await NextFrameIf(spread);
  trace.push_back(4);
  done = true;
}

TEST(Coroutine, ABuildSpreadOverFramesRunsItsPartsInOrderOnePerFrameOrAllAtOnce) {
  struct Case {
    bool spread;
    int framesToFinish;  // after the frame that starts it
  };
  // Four waits, three in SpreadBuild and one in BuildPart, make four frames after the starting
  // one.
  for (const Case c : {Case{true, 4}, Case{false, 0}}) {
    SCOPED_TRACE(c.spread ? "spread" : "at once");
    Loop loop;
    loop.Frame();
    std::vector<int> trace;
    bool done = false;
    loop.Start(SpreadBuild(trace, c.spread, done));
    // The first entry counts what ran inside Start, before any further frame.
    std::vector<size_t> partsByFrame{trace.size()};
    int frames = 0;
    // The bound makes a routine that never finishes fail the test instead of hanging it.
    while (!done && frames < 10) {
      loop.Frame();
      ++frames;
      partsByFrame.push_back(trace.size());
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(frames, c.framesToFinish);
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3, 4}));
    if (c.spread) EXPECT_EQ(partsByFrame, (std::vector<size_t>{1, 2, 3, 4, 5}));  // one part a frame
    EXPECT_EQ(loop.sched.RunningCount(), 0u);
  }
}

// Counts destroyed routine frames: as a local of a routine, it dies with that routine's frame,
// finished or not.
struct Probe {
  int& destroyed;
  ~Probe() { ++destroyed; }
};
Task ChildWithProbe(int& destroyed, bool& finished) {
  Probe p{destroyed};
  co_await WaitSeconds(10);
  finished = true;
}
Task ParentWithProbe(int& destroyed, bool& finished) {
  Probe p{destroyed};
  co_await ChildWithProbe(destroyed, finished);
  finished = true;
}

TEST(Coroutine, StoppingDestroysTheWholeChainOfFrames) {
  Loop loop;
  loop.Frame();
  int destroyed = 0;
  bool finished = false;
  auto h = loop.Start(ParentWithProbe(destroyed, finished));
  EXPECT_TRUE(loop.sched.IsRunning(h));
  loop.sched.Stop(h);
  // One probe in the parent and one in the child, both gone by the time Stop returns.
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(loop.sched.IsRunning(h));
  // 700 frames are about 11.7 s, past the child's 10 s wait, so a surviving routine would have set
  // the flag.
  loop.Frames(700);
  EXPECT_FALSE(finished);
}

// The handle is taken by reference because it is assigned only after Start returns. The first wait
// lets that happen before the routine reads it.
Task StopsItself(Scheduler& s, RoutineHandle& self, int& after) {
  co_await NextFrame();
  s.Stop(self);
  ++after;  // the current step finishes; the chain ends at the next suspension
  co_await NextFrame();
  ++after;
}

TEST(Coroutine, StopFromInsideTheRoutineEndsItAtItsNextWait) {
  Loop loop;
  loop.Frame();
  RoutineHandle self;
  int after = 0;
  self = loop.Start(StopsItself(loop.sched, self, after));
  loop.Frames(3);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(loop.sched.RunningCount(), 0u);
}

Task Throws() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}
Task ChildThrows() {
  co_await NextFrame();
  throw std::runtime_error("deep");
}
Task CatchesChild(bool& caught) {
  try {
    // The child's exception comes out of this co_await, so an ordinary catch handles it.
    co_await ChildThrows();
  } catch (const std::runtime_error&) {
    caught = true;
  }
}

TEST(Coroutine, ExceptionsAreLoggedWithTheOwnerOrCaughtByTheParent) {
  Loop loop;
  loop.Frame();
  CapturedLog logs;
  bool ticking = false;
  loop.Start(Throws(), "Owner/Node");
  // This wait needs about three frames, while the other routine throws in the first, so it can
  // only finish if the scheduler survives the throw.
  loop.Start(WaitGame(0.05f, ticking));
  EXPECT_NO_THROW(loop.Frames(5));
  EXPECT_TRUE(logs.Contains("'Owner/Node' threw: boom"));
  EXPECT_TRUE(ticking) << "other routines keep running";

  bool caught = false;
  loop.Start(CatchesChild(caught));
  loop.Frame();
  EXPECT_TRUE(caught);
}

TEST(Coroutine, StopOwnedByLeavesOtherOwnersAlone) {
  Time t;
  Scheduler s{&t};
  t.BeginFrame(0);
  int a = 0, b = 0;
  bool da = false, db = false;
  (void)a;
  (void)b;
  // Only the addresses matter, as the identities of two owners.
  int ownerA = 0, ownerB = 0;
  s.Start(WaitGame(1, da), &ownerA, {}, "a");
  s.Start(WaitGame(1, db), &ownerB, {}, "b");
  s.StopOwnedBy(&ownerA);
  EXPECT_EQ(s.RunningCount(), 1u);
}

TEST(Coroutine, RoutineStartedFromInsideARoutineRunsImmediately) {
  Loop loop;
  loop.Frame();
  int step = 0;
  struct Starter {
    static Task Run(Loop& l, int& step) {
      co_await NextFrame();
      l.Start(RunsToFirstWait(step));
      co_await NextFrame();
    }
  };
  loop.Start(Starter::Run(loop, step));
  // The inner routine reaches its own wait within this update sweep, but is not resumed by the
  // same sweep, so step stays at 1 until the next frame.
  loop.Frame();
  EXPECT_EQ(step, 1);
  loop.Frame();
  EXPECT_EQ(step, 2);
}

}  // namespace
}  // namespace engine
