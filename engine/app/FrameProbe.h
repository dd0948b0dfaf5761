#pragma once
// Per-frame figures of a running app: the update (time, events, components, routines, tweens),
// building the draw list, rasterising it, presenting, and the same frame's draws replayed as a
// bare SDL_Renderer program would issue them, with the draw counts and a label of what the
// frame showed. Summaries are by label (p50 / p99 / max), with the ratio of our rasteriser to
// the bare replay. No timed decisions are made from these: they are measurements.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Renderer;

struct FrameSample {
  double updateMs = 0;    // frame start to the end of LateUpdate
  double drawListMs = 0;  // walking the scene into the draw list
  double rasterMs = 0;    // sorting and drawing the list, the bars, the draw hooks
  double replayMs = 0;    // the same draws through bare SDL_Renderer calls (0: not replayed)
  double presentMs = 0;   // showing the frame (headless: flushing the surface)
  int draws = 0;          // draw-list commands
  int quads = 0, rotated = 0, geometry = 0;  // what the renderer issued
  bool drew = false;      // false: the frame skipped drawing
  double redrawnShare = 0;  // the share of the output's pixels drawn again (1: all of them)
  size_t peakBytes = 0;   // the process's peak resident memory at the frame's end (VmHWM)
  std::string label;      // what the frame showed (a screen's name)

  double CpuMs() const { return updateMs + drawListMs; }
  double WholeMs() const { return updateMs + drawListMs + rasterMs + presentMs; }
};

// Process memory from /proc/self/status (kB figures turned to bytes); zero where unreadable.
struct ProcessMemory {
  size_t rss = 0;   // VmRSS
  size_t peak = 0;  // VmHWM
  size_t heap = 0;  // bytes malloc has handed out and not had back
};
ProcessMemory ReadProcessMemory();

// One line of the memory account: a group and its bytes (count: how many things it holds).
struct MemoryLine {
  std::string group;
  size_t count = 0;
  size_t bytes = 0;
};

class FrameProbe {
 public:
  // Whether each drawn frame is also replayed through bare SDL calls (it doubles the drawing).
  bool replay = true;
  // What the frame shows, asked once per frame; empty gives "-".
  std::function<std::string()> labeler;
  // Extra lines of the memory account (caches the renderer does not see); asked at the end.
  std::function<std::vector<MemoryLine>()> memoryExtras;

  void Add(FrameSample s);
  const std::vector<FrameSample>& Samples() const { return samples_; }

  struct Figures {
    size_t frames = 0, drawn = 0;
    double p50 = 0, p99 = 0, max = 0;
  };
  struct Summary {
    std::string label;
    Figures update, drawList, raster, replay, present, cpu, whole;
    double rasterVsReplayP50 = 0, rasterVsReplayP99 = 0;  // ours / bare; 0 with no replay
    int drawsMax = 0;
  };
  // By label in order of first appearance, then "all".
  std::vector<Summary> Summaries() const;

  // The account: textures by group from the renderer, the extras, and the process figures.
  std::vector<MemoryLine> MemoryAccount(Renderer* renderer) const;
  static std::string FormatAccount(const std::vector<MemoryLine>& lines, const ProcessMemory& mem);
  // The account of the renderer's textures and the process figures now, as text.
  static std::string MemoryText(Renderer* renderer);

  // Writes one tab-separated line a frame, then the summary and the memory account as
  // comment lines ("# ..."); false with a log line when the file cannot be written.
  bool Write(const std::string& path, Renderer* renderer) const;
  std::string SummaryText() const;

  static double Percentile(std::vector<double> v, double q);

 private:
  std::vector<FrameSample> samples_;
};

}  // namespace engine
