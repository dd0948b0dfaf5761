// The real screens as a player sees them: each scenario is the shipped program run headless
// on the real clock with its frame probe (`pastelia --bench FILE --script ...`), at 540 x 960
// and 1080 x 1920. Every drawn frame is also replayed through bare SDL_Renderer calls in the
// same run, so each rasterising figure stands beside what the bare library takes for the same
// draws. After the runs, each figure is printed against its target as a ratio (under 1: met).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/FrameStats.h"

// Runs each scenario script in a child process, reads back the frame file it leaves and turns the
// rows into percentiles. RunScenario gives a Run, Figures narrows it to the frames under one
// label, and the benchmark bodies pass the result to the library's counters and append to the
// shared list behind Lines(). PrintTable reads that list, so main calls it only after the
// benchmarks have run. A failed scenario is reported as an error and adds no lines to the table.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Frame {
  std::string label;
  bool drew = false;
  // Milliseconds per phase. bare is the replay's time and stays out of Whole(), since it is
  // measuring work and not part of the frame.
  double update = 0, list = 0, raster = 0, present = 0, bare = 0;
  int draws = 0;
  double Cpu() const { return update + list; }
  double Whole() const { return update + list + raster + present; }
};

struct Run {
  // Set only when the child exited with 0 and at least one row was parsed; callers check it before
  // using frames or peakMb.
  bool ok = false;
  std::vector<Frame> frames;
  double peakMb = 0;
};

using benchsupport::Percentile;

// The program with fixed arguments (nothing from outside goes into them), its output to a log.
Run RunScenario(const std::string& script, const std::string& size) {
  Run run;
  // Process id, script stem and size keep runs apart, as in
  // pastelia-screens-4242-idle_home-540x960.
  const fs::path dir = fs::temp_directory_path() / ("pastelia-screens-" + std::to_string(::getpid()) + "-" +
                                                   fs::path(script).stem().string() + "-" + size);
  std::error_code ec;
  // Clears leftovers under the same name, so that old figures or an old profile can't leak into
  // this run.
  fs::remove_all(dir, ec);
  fs::create_directories(dir / "profile", ec);
  const std::string figures = (dir / "frames.tsv").string();
  const std::string log = (dir / "out.log").string();
  std::vector<std::string> args = {PASTELIA_PROGRAM, "--headless", "--data", PASTELIA_DATA_DIR, "--profile",
                                   (dir / "profile").string(), "--seed", "2", "--ads", "nofill", "--window", size,
                                   "--bench", figures, "--script",
                                   std::string(PASTELIA_SOURCE_DIR) + "/bench/screens/" + script};
  // argv points into the strings of args, so args must not change or go away before the spawn. The
  // closing null marks the end of the list.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Order matters: stdout is opened on the log first, then stderr is made a copy of it, so both
  // streams end up in one file.
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  // The tests run left to right: waitpid only after a successful spawn, and the exit code only
  // after a normal exit. A child killed by a signal counts as failed too. This path returns before
  // the clean-up below, which leaves the log named in the message in place.
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "screens: %s at %s did not run to its end (see %s)\n", script.c_str(), size.c_str(),
                 log.c_str());
    return run;
  }
  std::ifstream in(figures);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# ", 0) == 0) {
      // The peak is taken from a # line holding both "process:" and "peak "; the 5 skips "peak "
      // itself, so "peak 118.5" gives 118.5.
      const size_t at = line.find("peak ");
      if (line.find("process:") != std::string::npos && at != std::string::npos)
        run.peakMb = std::strtod(line.c_str() + at + 5, nullptr);
      continue;
    }
    std::istringstream f(line);
    Frame fr;
    std::string index, drew;
    int quads = 0, rotated = 0, geometry = 0;
    // The first two columns are read up to a tab, so a label may contain spaces; the remaining
    // ones are split on whitespace.
    std::getline(f, index, '\t');
    std::getline(f, fr.label, '\t');
    // The last three columns are read but not kept. A row with a missing or non-numeric figure
    // fails here and is dropped, as a row of column names would be.
    if (!(f >> drew >> fr.update >> fr.list >> fr.raster >> fr.present >> fr.bare >> fr.draws >> quads >> rotated >>
          geometry))
      continue;
    fr.drew = drew == "1";
    run.frames.push_back(fr);
  }
  run.ok = !run.frames.empty();
  fs::remove_all(dir, ec);
  return run;
}

// One line of the closing table.
struct Line {
  std::string what, size;
  double value = 0, target = 0;
  std::string unit;
  double bareRatio = 0;  // our rasteriser over the bare replay, 0 where it does not apply
};
// A function-local static, built on first use and shared by the benchmark bodies and PrintTable.
std::vector<Line>& Lines() {
  static std::vector<Line> lines;
  return lines;
}

struct PhaseFigures {
  size_t frames = 0;
  double wholeP50 = 0, wholeP99 = 0, cpuP99 = 0, rasterP99 = 0, bareP99 = 0, ratioP99 = 0, busy = 0, max = 0;
  int drawsMax = 0;
};

// Frames under other labels are ignored. CPU figures cover every matching frame, while whole,
// raster, bare, draws and max cover only those that drew.
PhaseFigures Figures(const Run& run, const std::string& label) {
  std::vector<double> whole, cpu, raster, bare;
  PhaseFigures p;
  double busyMs = 0;
  for (const Frame& f : run.frames) {
    if (f.label != label) continue;
    ++p.frames;
    cpu.push_back(f.Cpu());
    // A frame that did not draw adds just its update and list time. For example, 600 frames adding
    // up to 500 ms, against 600 * 1000 / 60 = 10000 ms of wall time, give a busy share of 0.05.
    busyMs += f.drew ? f.Whole() : f.Cpu();
    if (!f.drew) continue;
    whole.push_back(f.Whole());
    raster.push_back(f.raster);
    // A zero means no replay time for this frame and would pull the percentile down.
    if (f.bare > 0) bare.push_back(f.bare);
    p.drawsMax = std::max(p.drawsMax, f.draws);
    p.max = std::max(p.max, f.Whole());
  }
  p.wholeP50 = Percentile(whole, 0.5);
  p.wholeP99 = Percentile(whole, 0.99);
  p.cpuP99 = Percentile(cpu, 0.99);
  p.rasterP99 = Percentile(raster, 0.99);
  p.bareP99 = Percentile(bare, 0.99);
  // One p99 over the other, not the p99 of per-frame ratios: the two may come from different
  // frames.
  p.ratioP99 = p.bareP99 > 0 ? p.rasterP99 / p.bareP99 : 0;
  // The share of one core the frames take at 60 frames a second (the drawing included; the
  // bare replay is not part of the game's frame).
  p.busy = p.frames ? busyMs / (double(p.frames) * 1000.0 / 60.0) : 0;
  return p;
}

void Report(benchmark::State& state, const PhaseFigures& p) {
  state.counters["frames"] = double(p.frames);
  state.counters["draws_max"] = p.drawsMax;
  state.counters["whole_p50_ms"] = p.wholeP50;
  state.counters["whole_p99_ms"] = p.wholeP99;
  state.counters["cpu_p99_ms"] = p.cpuP99;
  state.counters["raster_p99_ms"] = p.rasterP99;
  state.counters["bare_sdl_p99_ms"] = p.bareP99;
  state.counters["raster_vs_bare"] = p.ratioP99;
}

const char* SizeOf(int big) { return big ? "1080x1920" : "540x960"; }

void BM_IdleHome(benchmark::State& state) {
  const std::string size = SizeOf(int(state.range(0)));
  Run run;
  for (auto _ : state) run = RunScenario("idle_home.play", size);
  if (!run.ok) return state.SkipWithError("the idle home scenario failed");
  const PhaseFigures p = Figures(run, "idle-home");
  Report(state, p);
  state.counters["core_share"] = p.busy;
  // The target is a tenth of a core; the trailing 0 prints as "-" in the ours/bare column.
  Lines().push_back({"idle home: share of one core (headless, 60 frames a second)", size, p.busy, 0.10, "", 0});
  Lines().push_back({"idle home: whole frame p99", size, p.wholeP99, 1000.0 / 60.0, "ms", p.ratioP99});
}

void BM_DressUp(benchmark::State& state) {
  const bool big = state.range(0) != 0;
  const std::string size = SizeOf(big);
  Run run;
  for (auto _ : state) run = RunScenario("dress_up.play", size);
  if (!run.ok) return state.SkipWithError("the dress-up scenario failed");
  const PhaseFigures p = Figures(run, "dress-up");
  Report(state, p);
  state.counters["peak_mb"] = run.peakMb;
  Lines().push_back({"dress-up with taps: whole frame p99", size, p.wholeP99, big ? 12.0 : 4.0, "ms", p.ratioP99});
  Lines().push_back({"peak memory after a free look", size, run.peakMb, big ? 250.0 : 120.0, "MB", 0});
  // The loading screen and the transitions: the longest frame drawn before the home showed.
  PhaseFigures loading = Figures(run, "LoadingScreen");
  const PhaseFigures start = Figures(run, "start");
  // Only max is merged, so the other fields of loading still describe the LoadingScreen frames
  // alone.
  loading.max = std::max(loading.max, start.max);
  Lines().push_back({"longest frame while loading", size, loading.max, 1000.0 / 60.0, "ms", 0});
}

void BM_Scoring(benchmark::State& state) {
  const bool big = state.range(0) != 0;
  const std::string size = SizeOf(big);
  Run run;
  for (auto _ : state) run = RunScenario("scoring.play", size);
  if (!run.ok) return state.SkipWithError("the scoring scenario failed");
  const PhaseFigures p = Figures(run, "scoring");
  Report(state, p);
  // The CPU target is set for the small size only, so the big one adds a single line.
  if (!big) {
    Lines().push_back({"scoring: whole frame p99", size, p.wholeP99, 4.0, "ms", p.ratioP99});
    Lines().push_back({"scoring: CPU frame p99 (update + draw list)", size, p.cpuP99, 1.0, "ms", 0});
  } else {
    Lines().push_back({"scoring: whole frame p99", size, p.wholeP99, 12.0, "ms", p.ratioP99});
  }
}

void PrintTable() {
  if (Lines().empty()) return;
  std::printf("\n%-62s %-10s %10s %10s %7s %12s\n", "real-screen figure", "size", "value", "target", "ratio",
              "ours/bare");
  for (const Line& l : Lines()) {
    char value[32], target[32], bare[32] = "-";
    std::snprintf(value, sizeof value, "%.2f %s", l.value, l.unit.c_str());
    std::snprintf(target, sizeof target, "%.2f %s", l.target, l.unit.c_str());
    // Without a ratio the column keeps the "-" it was initialised with.
    if (l.bareRatio > 0) std::snprintf(bare, sizeof bare, "%.2f", l.bareRatio);
    // Lower is better for each figure, and the comparison is strict: 3.00 against 4.00 prints
    // 0.75, while a value equal to its target is marked NOT MET.
    std::printf("%-62s %-10s %10s %10s %7.2f %12s%s\n", l.what.c_str(), l.size.c_str(), value, target,
                l.target > 0 ? l.value / l.target : 0, bare, l.value < l.target ? "" : "  NOT MET");
  }
}

}  // namespace

// Arg 0 is 540x960 and 1 is 1080x1920. The iteration count is fixed because each iteration is a
// whole run of the program, which the library would otherwise repeat until it had enough time.
BENCHMARK(BM_IdleHome)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_DressUp)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Scoring)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows from argv; whatever is left stops the program before a
  // scenario is started.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintTable();
  benchmark::Shutdown();
  return 0;
}
