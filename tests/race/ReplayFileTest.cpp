// The replay file: what is written is read back exactly, and a file that is
// cut short, damaged or made up is refused with a reason, never read past
// its end.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "race/Replay.h"
#include "race/ReplayBounds.h"

namespace tq {
namespace {

Replay Sample() {
  Replay r;
  r.fingerprint = 0x1234567890abcdefull;
  r.gameVersion = "0.1.0";
  r.recordedAt = 1700000000;
  r.launchSeed = 987654321;
  r.raceSeed = 42;
  r.mode = 1;
  r.track = 17;
  r.car = 4;
  r.opponents[0] = 3;
  r.opponents[1] = -1;
  r.start = {12.5, 13.25, 777, 640, 0.0125};
  r.coinsBefore = 1234;
  r.lockBefore = 1;
  r.tuning = {{"laps_track_0", 3}, {"time_track_17", 140}, {"banner_enabled", 0}};
  r.countdownFrame = 3;
  r.goFrame = 276;
  r.finishFrame = 301;
  r.won = true;
  r.raceMs = 61234;
  r.result = R"({"mode":"time","headline":"¡Congrats!"})";
  r.splits = {1500, 3000, 2999, 70000};
  // Window frames (whole steps), a headless frame time, a pause, drive and
  // steering commands that change or stay, a jump.
  for (int i = 0; i < 301; ++i) {
    ReplayFrame f;
    f.frameTime = i < 100 ? (16667 + i % 7) / 1048576.0 : 1.0 / 60.0;
    f.timeScale = i >= 150 && i < 160 ? 0.f : 1.f;
    f.controls.speed = i > 276 ? 30.f : 0.f;
    f.controls.rotate = i % 11 == 0 ? -80.f * static_cast<float>(i) / 301.f : 0.5f;
    f.controls.driveKeyHeld = i % 3 == 0;
    f.controls.jump = i == 290;
    f.controls.reset = i == 200;
    r.frames.push_back(f);
  }
  for (std::uint32_t n = 1; n <= 301; n += 6)
    r.poses.push_back({n, {static_cast<float>(n) * 0.37f, 1.5f, -2.f}, Quat::Euler(3.f, static_cast<float>(n), -2.f)});
  return r;
}

TEST(ReplayFile, WhatIsWrittenIsReadBackExactly) {
  const Replay r = Sample();
  const std::string bytes = r.Encode();
  std::string error;
  const auto back = Replay::Decode(bytes, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->fingerprint, r.fingerprint);
  EXPECT_EQ(back->gameVersion, r.gameVersion);
  EXPECT_EQ(back->recordedAt, r.recordedAt);
  EXPECT_EQ(back->launchSeed, r.launchSeed);
  EXPECT_EQ(back->raceSeed, r.raceSeed);
  EXPECT_EQ(back->mode, r.mode);
  EXPECT_EQ(back->track, r.track);
  EXPECT_EQ(back->car, r.car);
  EXPECT_EQ(back->opponents[0], 3);
  EXPECT_EQ(back->opponents[1], -1);
  EXPECT_EQ(back->start, r.start);
  EXPECT_EQ(back->coinsBefore, r.coinsBefore);
  EXPECT_EQ(back->lockBefore, r.lockBefore);
  EXPECT_EQ(back->tuning, r.tuning);
  EXPECT_EQ(back->countdownFrame, r.countdownFrame);
  EXPECT_EQ(back->goFrame, r.goFrame);
  EXPECT_EQ(back->finishFrame, r.finishFrame);
  EXPECT_EQ(back->won, r.won);
  EXPECT_EQ(back->raceMs, r.raceMs);
  EXPECT_EQ(back->result, r.result);
  EXPECT_EQ(back->splits, r.splits);
  ASSERT_EQ(back->frames.size(), r.frames.size());
  for (std::size_t i = 0; i < r.frames.size(); ++i) {
    // Bit for bit: a replay feeds these to the engine.
    EXPECT_EQ(std::memcmp(&back->frames[i].frameTime, &r.frames[i].frameTime, sizeof(double)), 0) << i;
    EXPECT_EQ(back->frames[i], r.frames[i]) << i;
  }
  EXPECT_EQ(back->GameTimeAt(301), r.GameTimeAt(301));
  ASSERT_EQ(back->poses.size(), r.poses.size());
  for (std::size_t i = 0; i < r.poses.size(); ++i) {
    EXPECT_EQ(back->poses[i].frame, r.poses[i].frame);
    EXPECT_EQ(std::memcmp(&back->poses[i].position, &r.poses[i].position, sizeof(Vec3)), 0) << i;
    // The look of the car is kept to a hundredth of a degree.
    EXPECT_LT(Angle(back->poses[i].rotation, r.poses[i].rotation), 0.02f) << i;
  }

  // An unfinished race (a free ride left) has no finish or hand-over.
  Replay open = Sample();
  open.goFrame.reset();
  open.finishFrame.reset();
  const auto back2 = Replay::Decode(open.Encode(), error);
  ASSERT_TRUE(back2) << error;
  EXPECT_FALSE(back2->goFrame);
  EXPECT_FALSE(back2->finished());
}

TEST(ReplayFile, CutShortOrDamagedFilesAreRefused) {
  const std::string bytes = Sample().Encode();
  std::string error;
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(Replay::Decode(bytes.substr(0, n), error)) << n;
    EXPECT_FALSE(error.empty());
  }
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::string bad = bytes;
    bad[i] = static_cast<char>(bad[i] ^ 0x5a);
    EXPECT_FALSE(Replay::Decode(bad, error)) << i;
  }
  EXPECT_FALSE(Replay::Decode(bytes + "x", error));
  EXPECT_FALSE(Replay::Decode("not a replay at all", error));
  EXPECT_EQ(error, "it is not a replay");
}

// A damaged file whose checksum was made to match: every byte changed in
// turn still reads safely, as a replay or as a refusal.
TEST(ReplayFile, MadeUpFilesNeverReadPastTheirEnd) {
  const std::string bytes = Sample().Encode();
  const std::string body = bytes.substr(0, bytes.size() - 4);
  auto sealed = [](std::string b) {
    const std::uint32_t c = Replay::Checksum(b);
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<char>(c >> (8 * k)));
    return b;
  };
  std::string error;
  int refused = 0;
  for (std::size_t i = 4; i < body.size(); ++i)
    for (unsigned char v : {0x00, 0x7f, 0x80, 0xff}) {
      std::string b = body;
      b[i] = static_cast<char>(v);
      if (!Replay::Decode(sealed(b), error)) ++refused;
    }
  EXPECT_GT(refused, 0);

  // A count far beyond the bytes that follow.
  std::string huge = body.substr(0, 6);
  huge += std::string(8, '\0');  // fingerprint
  huge += std::string("\xff\xff\xff\xff\x0f", 5);
  EXPECT_FALSE(Replay::Decode(sealed(huge), error));
  EXPECT_EQ(error, "a count is larger than the file");

  // Another format number is named.
  std::string other = body;
  other[4] = 9;
  EXPECT_FALSE(Replay::Decode(sealed(other), error));
  EXPECT_NE(error.find("format 9"), std::string::npos) << error;
}

namespace {

std::string Sealed(std::string body) {
  const std::uint32_t c = Replay::Checksum(body);
  for (int k = 0; k < 4; ++k) body.push_back(static_cast<char>(c >> (8 * k)));
  return body;
}

std::string Varint(std::uint64_t v) {
  std::string out;
  for (; v >= 0x80; v >>= 7) out.push_back(static_cast<char>(v | 0x80));
  out.push_back(static_cast<char>(v));
  return out;
}

// `field` of `r` written as the varint `wide` in its place: the byte where
// two encodings that differ only there part, a one-byte field in both.
std::string Widened(Replay r, void (*set)(Replay&, int), std::uint64_t wide) {
  set(r, 0);
  const std::string a = r.Encode();
  set(r, 1);
  const std::string b = r.Encode();
  std::size_t at = 0;
  while (a[at] == b[at]) ++at;
  return Sealed(a.substr(0, at) + Varint(wide) + a.substr(at + 1, a.size() - at - 5));
}

Replay Frames(std::int32_t mode, std::size_t count, double frameTime) {
  Replay r = Sample();
  r.mode = mode;
  r.countdownFrame = 0;
  r.goFrame = 1;
  r.finishFrame.reset();
  r.won = false;
  r.raceMs = 0;
  r.splits.clear();
  r.poses.clear();
  r.frames.assign(count, ReplayFrame{frameTime, 1.f, {}});
  return r;
}

}  // namespace

// What a race can be bounds every file: its numbers from outside, its
// length in frames and in game time, and every count before anything is
// sized from it. Nothing is cut to fit: a number too wide is refused.
TEST(ReplayFile, NothingBeyondWhatARaceCanBeIsRead) {
  // Track 17's trial allows 140 s: with the start and the finish, 175 s and
  // at most 175 000 frames.
  const std::int32_t limit = 140;
  ASSERT_EQ(ReplayBounds::TimeLimit(17, Sample().tuning), limit);
  const std::uint64_t most = ReplayBounds::MaxFrames(1, limit);
  EXPECT_EQ(most, 175'000u);
  EXPECT_EQ(ReplayBounds::MaxFrames(0, limit), 1'800'000u);

  struct Case {
    const char* what;
    std::function<std::string()> file;
    const char* refusal;  // nullptr: read
  };
  auto with = [](std::function<void(Replay&)> change) {
    return [change] {
      Replay r = Sample();
      change(r);
      return r.Encode();
    };
  };
  const Case cases[] = {
      {"the sample", with([](Replay&) {}), nullptr},
      {"no lap", with([](Replay& r) { r.tuning[0].second = 0; }), "laps_track_0 = 0 is below one lap"},
      {"laps -1", with([](Replay& r) { r.tuning[0].second = -1; }), "laps_track_0 = -1 is below one lap"},
      {"laps near 2^31", with([](Replay& r) { r.tuning[0].second = 2147483647; }), "laps_track_0 = 2147483647"},
      {"a -5 s limit", with([](Replay& r) { r.tuning[1].second = -5; }), "time_track_17 = -5 is below one second"},
      {"an unknown key", with([](Replay& r) { r.tuning.emplace_back("no_such_key", 1); }), "no_such_key"},
      {"a key twice", with([](Replay& r) { r.tuning.push_back(r.tuning[0]); }), "laps_track_0 twice"},
      {"start frame near 2^63", with([](Replay& r) { r.start.frameCount = INT64_MAX - 5; }), "start clocks"},
      {"steps near 2^63", with([](Replay& r) { r.start.physicsStepCount = INT64_MAX; }), "start clocks"},
      {"a best of -2^31 ms", with([](Replay& r) { r.raceMs = INT32_MIN; }), "race time"},
      {"a race time beyond the trial", with([](Replay& r) { r.raceMs = 200'000; }), "race time"},
      {"a track it does not have", with([](Replay& r) { r.track = 18; }), "mode, track or car"},
      {"poses on one frame", with([](Replay& r) { r.poses[1].frame = r.poses[0].frame; }), "poses"},
      {"coins past 32 bits",
       [] {
         return Widened(
             Sample(), [](Replay& r, int v) { r.coinsBefore = v; }, std::uint64_t{1} << 33);
       },
       "coins"},
      {"a hand-over frame past 32 bits",
       [] {
         return Widened(
             Sample(), [](Replay& r, int v) { r.goFrame = static_cast<std::uint32_t>(v); },
             (std::uint64_t{1} << 32) + 2);
       },
       "marked frame"},
      {"the most frames of a trial", [&] { return Frames(1, most, 1e-3).Encode(); }, nullptr},
      {"one frame more", [&] { return Frames(1, most + 1, 1e-3).Encode(); }, "larger than any race"},
      {"longer than the trial", [] { return Frames(1, 200, 1.0).Encode(); }, "longer than any race"},
      {"a race of 30 min and more", [] { return Frames(0, 1900, 1.0).Encode(); }, "longer than any race"},
      {"more frames than a race", [] { return Frames(0, 1'800'001, 1e-3).Encode(); }, "larger than any race"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto r = Replay::Decode(c.file(), error);
    if (!c.refusal) {
      EXPECT_TRUE(r) << error;
      continue;
    }
    EXPECT_FALSE(r);
    EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tq
