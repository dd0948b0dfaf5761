/*
 * Collects one sample per frame and condenses them into percentiles by label, as text or as a
 * tab-separated file that ends with a memory account. Summaries are worked out again from the
 * stored samples on each call, so they can be asked for in the middle of a run. The process
 * figures are read at the moment they are needed, not stored with the summaries.
 */
#include "engine/app/FrameProbe.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Files.h"

namespace engine {

// Takes the first word of each line as the key and drops the rest of the line after the number.
// "VmRSS: 2048 kB" becomes 2097152 bytes. If the file cannot be opened the loop never runs and
// both figures stay zero.
ProcessMemory ReadProcessMemory() {
  ProcessMemory m;
  std::ifstream in("/proc/self/status");
  std::string key;
  size_t kb = 0;
  while (in >> key) {
    if (key == "VmRSS:" && in >> kb) m.rss = kb * 1024;
    else if (key == "VmHWM:" && in >> kb) m.peak = kb * 1024;
    in.ignore(4096, '\n');
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  // mallinfo2 exists from glibc 2.33 on; elsewhere heap stays zero.
  m.heap = mallinfo2().uordblks;
#endif
  return m;
}

void FrameProbe::Add(FrameSample s) {
  // A blank label would leave an empty column in the written table and a nameless group in the
  // summaries.
  if (s.label.empty()) s.label = "-";
  // Read after the frame's timing ended: where in a run the peak is reached.
  if (!s.peakBytes) s.peakBytes = ReadProcessMemory().peak;
  samples_.push_back(std::move(s));
}

// Sorts its own copy and picks the value at index q * n, rounded down, without interpolating. Four
// values at q = 0.5 give index 2, the third smallest; ten at 0.99 give index 9, the largest. The
// cap at n - 1 covers q = 1. q must not be negative.
double FrameProbe::Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  return v[i];
}

namespace {

// Here drawn is the number of values measured, not of frames drawn: for update and cpu it equals
// frames, and for replay it counts the replayed frames.
FrameProbe::Figures MakeFigures(const std::vector<double>& v, size_t frames) {
  FrameProbe::Figures f;
  f.frames = frames;
  f.drawn = v.size();
  f.p50 = FrameProbe::Percentile(v, 0.5);
  f.p99 = FrameProbe::Percentile(v, 0.99);
  f.max = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
  return f;
}

std::string Mb(size_t bytes) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
  return b;
}

}  // namespace

std::vector<FrameProbe::Summary> FrameProbe::Summaries() const {
  std::vector<std::string> order;
  for (const FrameSample& s : samples_)
    if (std::find(order.begin(), order.end(), s.label) == order.end()) order.push_back(s.label);
  // With a single label "all" would repeat the same figures, so it is left out. With no samples it
  // is the one entry, full of zeros.
  if (order.size() != 1) order.push_back("all");
  std::vector<Summary> out;
  for (const std::string& label : order) {
    std::vector<double> update, list, raster, replay, present, cpu, whole;
    size_t frames = 0;
    int drawsMax = 0;
    std::vector<double> ratio;
    for (const FrameSample& s : samples_) {
      if (label != "all" && s.label != label) continue;
      ++frames;
      update.push_back(s.updateMs);
      cpu.push_back(s.CpuMs());
      // Update and cpu cover skipped frames as well. The drawing figures leave them out, as their
      // zeros would pull the percentiles down.
      if (!s.drew) continue;
      list.push_back(s.drawListMs);
      raster.push_back(s.rasterMs);
      present.push_back(s.presentMs);
      whole.push_back(s.WholeMs());
      drawsMax = std::max(drawsMax, s.draws);
      if (s.replayMs > 0) replay.push_back(s.replayMs);
    }
    Summary sum;
    sum.label = label;
    sum.update = MakeFigures(update, frames);
    sum.drawList = MakeFigures(list, frames);
    sum.raster = MakeFigures(raster, frames);
    sum.replay = MakeFigures(replay, frames);
    sum.present = MakeFigures(present, frames);
    sum.cpu = MakeFigures(cpu, frames);
    sum.whole = MakeFigures(whole, frames);
    sum.drawsMax = drawsMax;
    // A ratio of two percentiles, not a percentile of per-frame ratios: 3 ms against 2 ms gives
    // 1.5. Without a replay the ratio keeps its default 0.
    if (sum.replay.p50 > 0) sum.rasterVsReplayP50 = sum.raster.p50 / sum.replay.p50;
    if (sum.replay.p99 > 0) sum.rasterVsReplayP99 = sum.raster.p99 / sum.replay.p99;
    out.push_back(std::move(sum));
  }
  return out;
}

std::string FrameProbe::SummaryText() const {
  std::ostringstream o;
  char line[512];
  auto row = [&](const char* what, const Figures& f) {
    if (f.drawn == 0 && f.frames == 0) return;
    std::snprintf(line, sizeof line, "  %-10s p50 %7.3f  p99 %7.3f  max %7.3f ms\n", what, f.p50, f.p99, f.max);
    o << line;
  };
  for (const Summary& s : Summaries()) {
    std::snprintf(line, sizeof line, "%s: %zu frames, %zu drawn, up to %d draws\n", s.label.c_str(), s.update.frames,
                  s.whole.drawn, s.drawsMax);
    o << line;
    row("update", s.update);
    row("draw-list", s.drawList);
    row("rasterise", s.raster);
    row("present", s.present);
    row("cpu", s.cpu);
    row("whole", s.whole);
    if (s.replay.drawn) {
      row("bare-sdl", s.replay);
      std::snprintf(line, sizeof line, "  rasterise / bare-sdl  p50 %.2f  p99 %.2f\n", s.rasterVsReplayP50,
                    s.rasterVsReplayP99);
      o << line;
    }
  }
  return o.str();
}

// The renderer may be null, and then only the extra lines appear.
std::vector<MemoryLine> FrameProbe::MemoryAccount(Renderer* renderer) const {
  std::vector<MemoryLine> lines;
  if (renderer)
    for (const TextureGroup& g : renderer->TextureMemory()) lines.push_back({"texture " + g.group, g.count, g.bytes});
  if (memoryExtras)
    for (MemoryLine& l : memoryExtras()) lines.push_back(std::move(l));
  return lines;
}

std::string FrameProbe::FormatAccount(const std::vector<MemoryLine>& lines, const ProcessMemory& mem) {
  std::ostringstream o;
  size_t total = 0;
  char line[256];
  for (const MemoryLine& l : lines) {
    std::snprintf(line, sizeof line, "  %-36s %5zu  %10s\n", l.group.c_str(), l.count, Mb(l.bytes).c_str());
    o << line;
    total += l.bytes;
  }
  // The total covers the listed groups only, so comparing it with the resident figure shows how
  // much memory the account does not explain.
  std::snprintf(line, sizeof line, "  %-36s %5s  %10s\n", "accounted", "", Mb(total).c_str());
  o << line;
  std::snprintf(line, sizeof line, "  process: resident %s, peak %s, heap in use %s\n", Mb(mem.rss).c_str(),
                Mb(mem.peak).c_str(), Mb(mem.heap).c_str());
  o << line;
  return o.str();
}

// Works on an empty temporary probe, so no memoryExtras lines are included.
std::string FrameProbe::MemoryText(Renderer* renderer) {
  return FormatAccount(FrameProbe().MemoryAccount(renderer), ReadProcessMemory());
}

bool FrameProbe::Write(const std::string& path, Renderer* renderer) const {
  std::ostringstream o;
  o << "# frame\tlabel\tdrew\tupdate_ms\tdraw_list_ms\traster_ms\tpresent_ms\tbare_sdl_ms\tdraws\tquads\trotated\tgeometry\tpeak_mb\tredrawn_share\n";
  char line[512];
  for (size_t i = 0; i < samples_.size(); ++i) {
    const FrameSample& s = samples_[i];
    // The fields must stay in the order of the header line above; the first is the sample's index
    // from 0.
    std::snprintf(line, sizeof line, "%zu\t%s\t%d\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%d\t%d\t%d\t%d\t%.1f\t%.3f\n", i,
                  s.label.c_str(), s.drew ? 1 : 0, s.updateMs, s.drawListMs, s.rasterMs, s.presentMs, s.replayMs, s.draws,
                  s.quads, s.rotated, s.geometry, double(s.peakBytes) / (1024.0 * 1024.0), s.redrawnShare);
    o << line;
  }
  // Prefixes each line separately, so that multi-line text stays a comment to whatever reads the
  // table.
  auto commented = [&o](const std::string& text) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) o << "# " << l << "\n";
  };
  commented("summary\n" + SummaryText());
  commented("memory\n" + FormatAccount(MemoryAccount(renderer), ReadProcessMemory()));
  if (!files::WriteFileAtomic(path, o.str())) {
    log::Error("bench: the frame figures could not be written to '{}'", path);
    return false;
  }
  return true;
}

}  // namespace engine
