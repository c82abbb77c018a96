/*
 * Keeps frame times as a histogram on a log scale and reads a run's summary back out of it. Add
 * files each time under one bin, as a count and a sum, and also keeps exact totals for the maximum
 * and the two over-limit shares. Summarise turns each percentile into a rank and has MeanOfRanks
 * walk the bins, fastest first; ToJson prints that result.
 */
#include "platform/time/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tq {

namespace {
constexpr double kFirstBinMs = 0.001;
const double kLogStep = std::log(1.005);
}  // namespace

// The bin is floor(ln(ms / 0.001) / ln 1.005): 16.7 ms gives 1949.49, so bin 1949. Written as !(ms
// > ...) so that NaN lands in bin 0 too; times past the scale share the last bin.
int FrameStats::BinOf(double ms) {
  if (!(ms > kFirstBinMs)) return 0;
  return std::min(kBins - 1, static_cast<int>(std::log(ms / kFirstBinMs) / kLogStep));
}

void FrameStats::Add(double ms) {
  if (!(ms >= 0.0)) ms = 0.0;  // a clock that went backwards, or NaN
  const int b = BinOf(ms);
  ++counts_[static_cast<std::size_t>(b)];
  sums_[static_cast<std::size_t>(b)] += ms;
  ++frames_;
  if (ms > kOver60FpsMs) ++over16_;
  if (ms > kOver30FpsMs) ++over33_;
  max_ = std::max(max_, ms);
}

void FrameStats::Clear() { *this = FrameStats{}; }

double FrameStats::MeanOfRanks(std::int64_t first, std::int64_t count) const {
  double sum = 0.0;
  std::int64_t seen = 0, taken = 0;
  for (std::size_t b = 0; b < counts_.size() && taken < count; ++b) {
    const std::int64_t n = counts_[b];
    if (n == 0) continue;
    // This bin holds ranks seen to seen + n - 1. With bins of 3 and 2 frames, first 2 and count 2
    // take one frame from each, at that bin's average.
    const std::int64_t lo = std::max(first, seen), hi = std::min(first + count, seen + n);
    if (hi > lo) {
      sum += sums_[b] / static_cast<double>(n) * static_cast<double>(hi - lo);
      taken += hi - lo;
    }
    seen += n;
  }
  return taken > 0 ? sum / static_cast<double>(taken) : 0.0;
}

FrameStats::Summary FrameStats::Summarise() const {
  Summary s;
  s.frames = frames_;
  if (frames_ == 0) return s;
  // Nearest rank: the frame below which the given share of frames lies.
  auto rank = [this](double q) {
    // For 5 frames and q = 0.5, ceil(2.5) - 1 = 2, the middle one counting from 0.
    return std::clamp(static_cast<std::int64_t>(std::ceil(q * static_cast<double>(frames_))) - 1, std::int64_t{0},
                      frames_ - 1);
  };
  s.medianMs = MeanOfRanks(rank(0.5), 1);
  s.p99Ms = MeanOfRanks(rank(0.99), 1);
  s.maxMs = max_;
  // 250 frames give the slowest 2; below 200 it is the single slowest frame.
  const std::int64_t slowest = std::max<std::int64_t>(1, frames_ / 100);
  const double slowMs = MeanOfRanks(frames_ - slowest, slowest);
  s.low1PercentFps = slowMs > 0.0 ? 1000.0 / slowMs : 0.0;
  s.over16Share = static_cast<double>(over16_) / static_cast<double>(frames_);
  s.over33Share = static_cast<double>(over33_) / static_cast<double>(frames_);
  return s;
}

std::string FrameStats::ToJson() const {
  const Summary s = Summarise();
  char buf[320];
  std::snprintf(buf, sizeof buf,
                "{\"frame_stats\":{\"frames\":%lld,\"median_ms\":%.3f,\"p99_ms\":%.3f,\"max_ms\":%.3f,"
                "\"low_1pct_fps\":%.1f,\"over_16_7ms\":%.4f,\"over_33_3ms\":%.4f}}",
                static_cast<long long>(s.frames), s.medianMs, s.p99Ms, s.maxMs, s.low1PercentFps, s.over16Share,
                s.over33Share);
  return buf;
}

}  // namespace tq
