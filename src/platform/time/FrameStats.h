#pragma once
// FrameStats: frame times summarised the way a player judges a run: median,
// 99th percentile, worst frame, the 1 %-low frame rate (the mean rate of the
// slowest 1 % of frames) and the share of frames that miss 60 and 30 fps.
// Times go into bins half a per cent wide on a log scale, so a run of any
// length keeps the same small memory; each bin keeps its sum, so figures
// are exact when a bin's frames are alike and within 0.5 % otherwise.

#include <array>
#include <cstdint>
#include <string>

namespace tq {

class FrameStats {
 public:
  struct Summary {
    std::int64_t frames = 0;
    double medianMs = 0.0;
    double p99Ms = 0.0;
    double maxMs = 0.0;
    double low1PercentFps = 0.0;
    double over16Share = 0.0;  // frames over 16.7 ms (missed 60 fps)
    double over33Share = 0.0;  // frames over 33.3 ms (missed 30 fps)
  };

  void Add(double ms);
  void Clear();
  std::int64_t frames() const { return frames_; }
  Summary Summarise() const;
  // {"frame_stats":{"frames":...,"median_ms":...}} on one line.
  std::string ToJson() const;

  static constexpr double kOver60FpsMs = 16.7;
  static constexpr double kOver30FpsMs = 33.3;

 private:
  static constexpr int kBins = 3300;  // 1 microsecond to about 13 seconds
  static int BinOf(double ms);
  // Mean time of the frames from rank `first` (0 = fastest) on, `count` of them.
  double MeanOfRanks(std::int64_t first, std::int64_t count) const;

  std::array<std::uint32_t, kBins> counts_{};
  std::array<double, kBins> sums_{};
  std::int64_t frames_ = 0;
  std::int64_t over16_ = 0, over33_ = 0;
  double max_ = 0.0;
};

}  // namespace tq
