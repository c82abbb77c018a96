/*
 * Packs a recorded race into a compact byte string and reads it back. Encode writes the header,
 * the outcome, the checkpoint splits, the frames and the poses, mostly as differences from the
 * entry before, and closes with a checksum. Decode tests that checksum first and then reads the
 * same fields in the same order, so a change of layout must be made on both sides and needs a new
 * kFormat. Reader keeps its first error and yields zeros from then on, which lets Decode read
 * several fields before it asks ok(). ReplayBounds judges the header before the frames are read,
 * and the whole replay at the end.
 */
#include "race/Replay.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "game_data/GameCounts.h"
#include "game_data/TuningValues.h"
#include "platform/app/Backend.h"
#include "race/ReplayBounds.h"

namespace tq {

namespace replay_format {

constexpr char kMagic[4] = {'T', 'Q', 'R', 'P'};

// Which fields of a frame follow its flags byte; a field not given repeats
// the previous frame's (the first frame's "previous" is all zero with a
// time scale of 1).
enum FrameBits : std::uint8_t {
  // At most one of kTicks and kRawTime is set, and Decode refuses a frame with both. With neither,
  // the frame time repeats.
  kTicks = 1 << 0,     // frame time as a varint of 1 / kFrameTimeSteps s
  kRawTime = 1 << 1,   // frame time as a float64
  kScale = 1 << 2,     // time scale, float32
  kSpeed = 1 << 3,     // drive command, float32
  kRotate = 1 << 4,    // steering command, float32
  // This bit, kJump and kReset are the values themselves: no bytes follow for them, and a clear
  // bit means false, not a repeat of the previous frame.
  kDriveKey = 1 << 5,  // a drive key was held
  kJump = 1 << 6,      // a jump was asked for
  // The last free bit of the flags byte; a further field would need a wider one and so a new
  // format.
  kReset = 1u << 7,    // the way back to the track was asked for
};

// The common reflected CRC-32, as used by zip and PNG: the text "123456789" gives 0xcbf43926. Its
// 256-entry table is built once, on the first call.
std::uint32_t Crc32(std::string_view bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xffu] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

class Writer {
 public:
  void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  // Lowest byte first, by shifts, so the file does not depend on the byte order of the machine:
  // 0x0102 in two bytes is 02 01.
  void Fixed(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC 02,
  // and a value below 128 takes one byte.
  void Var(std::uint64_t v) {
    while (v >= 0x80) {
      U8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<std::uint8_t>(v));
  }
  // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
  // become 0, 1, 2, 3. Passed to Var directly, -1 would take ten bytes.
  void SVar(std::int64_t v) { Var((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
  void F32(float f) {
    // The bits are copied, not converted, so the value comes back exactly.
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    Fixed(u, 4);
  }
  void F64(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    Fixed(u, 8);
  }
  void Text(const std::string& s) {
    Var(s.size());
    out_ += s;
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool ok() const { return ok_; }
  std::size_t left() const { return b_.size() - at_; }
  const std::string& error() const { return error_; }
  void Fail(std::string why) {
    // The first reason is kept, since later failures are mere consequences of it.
    if (ok_) error_ = std::move(why);
    ok_ = false;
  }

  std::uint8_t U8() {
    if (!ok_ || at_ >= b_.size()) {
      Fail("it ends too early");
      // A zero has no continuation bit, so Var also ends at once after a failure instead of
      // running through all its rounds.
      return 0;
    }
    return static_cast<std::uint8_t>(b_[at_++]);
  }
  std::uint64_t Fixed(int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(U8()) << (8 * i);
    return v;
  }
  std::uint64_t Var() {
    std::uint64_t v = 0;
    // Ten rounds cover 64 bits. A tenth byte that still announces another one is refused.
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = U8();
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    Fail("a number is too long");
    return 0;
  }
  std::int64_t SVar() {
    const std::uint64_t u = Var();
    // Undoes the folding of Writer::SVar: 3 gives 1 ^ -1, which is -2.
    return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
  }
  // A count of items of at least `minBytes` each: never more than the bytes
  // left allow, nor more than `most`.
  std::size_t Count(std::size_t minBytes, std::uint64_t most = std::numeric_limits<std::uint64_t>::max()) {
    const std::uint64_t n = Var();
    // Divides what is left instead of multiplying n, which could overflow. With 40 bytes left and
    // 19 per item, at most 2 items pass.
    if (ok_ && n > left() / (minBytes ? minBytes : 1)) {
      Fail("a count is larger than the file");
      return 0;
    }
    if (ok_ && n > most) {
      Fail("a count is larger than any race holds");
      return 0;
    }
    return ok_ ? static_cast<std::size_t>(n) : 0;
  }
  // A signed number that must fit in 32 bits (refused, not cut).
  std::int32_t I32Var(const char* tooWide) {
    const std::int64_t v = SVar();
    if (ok_ && (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())) {
      Fail(tooWide);
      return 0;
    }
    return ok_ ? static_cast<std::int32_t>(v) : 0;
  }
  // A frame number of at most `most` (refused, not cut).
  std::uint32_t Marker(std::uint64_t most) {
    const std::uint64_t v = Var();
    if (ok_ && v > most) {
      Fail("a marked frame lies past the longest race");
      return 0;
    }
    return ok_ ? static_cast<std::uint32_t>(v) : 0;
  }
  float F32() {
    const auto u = static_cast<std::uint32_t>(Fixed(4));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  double F64() {
    const std::uint64_t u = Fixed(8);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
  }
  std::string Text(std::size_t maxLength) {
    // Count has already held n against the bytes left, so the substr below gets its full length.
    const std::size_t n = Count(1);
    if (ok_ && n > maxLength) Fail("a text is too long");
    if (!ok_) return {};
    std::string s(b_.substr(at_, n));
    at_ += n;
    return s;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Fixed(4))); }

 private:
  std::string_view b_;
  std::size_t at_ = 0;
  bool ok_ = true;
  std::string error_;
};

// Frame time as whole steps when it is one (every window frame), else nullopt.
std::optional<std::uint64_t> Ticks(double t) {
  const double steps = t * kFrameTimeSteps;
  // Written as a negated >= so that a NaN is turned away too; steps with a fraction or beyond 32
  // bits go the raw way.
  if (!(steps >= 0.0) || steps > 4294967295.0 || std::floor(steps) != steps) return std::nullopt;
  const auto n = static_cast<std::uint64_t>(steps);
  // The same division as in Decode must give back exactly this double. If the multiplication
  // merely rounded to a whole number, the time is stored raw, so that replayed frame times do not
  // drift.
  if (static_cast<double>(n) / kFrameTimeSteps != t) return std::nullopt;
  return n;
}

std::uint16_t AngleBits(float degrees) {
  float d = std::fmod(degrees, 360.f);
  // fmod keeps the sign, so -90 becomes 270 here and is stored as 49152.
  if (d < 0.f) d += 360.f;
  // An angle just below 360 can round up to 65536; the mask turns that into 0, the same direction.
  return static_cast<std::uint16_t>(std::lround(d / 360.f * 65536.f) & 0xffff);
}

float AngleOf(std::uint16_t bits) { return static_cast<float>(bits) * (360.f / 65536.f); }

}  // namespace replay_format

std::uint32_t Replay::Checksum(std::string_view bytes) { return replay_format::Crc32(bytes); }

double Replay::GameTimeAt(std::uint32_t frame) const {
  double t = 0.0;
  // Sums the frames before the given one, so frame 0 gives 0 and a number past the end gives the
  // time of the whole recording. Each scaled frame time is rounded to float before it is added;
  // summing in double would give slightly different totals.
  const std::size_t n = std::min<std::size_t>(frame, frames.size());
  for (std::size_t i = 0; i < n; ++i)
    t += static_cast<double>(static_cast<float>(frames[i].frameTime * frames[i].timeScale));
  return t;
}

std::string Replay::Encode() const {
  using namespace replay_format;
  Writer w;
  for (char c : kMagic) w.U8(static_cast<std::uint8_t>(c));
  w.Fixed(kFormat, 2);
  w.Fixed(fingerprint, 8);
  w.Text(gameVersion);
  w.SVar(recordedAt);
  w.Fixed(launchSeed, 8);
  w.Fixed(raceSeed, 8);
  w.Var(static_cast<std::uint64_t>(mode));
  w.Var(static_cast<std::uint64_t>(track));
  w.Var(static_cast<std::uint64_t>(car));
  w.SVar(opponents[0]);
  w.SVar(opponents[1]);
  w.F64(start.time);
  w.F64(start.unscaledTime);
  w.SVar(start.frameCount);
  w.SVar(start.physicsStepCount);
  w.F64(start.accumulator);
  w.SVar(coinsBefore);
  w.SVar(lockBefore);
  w.Var(tuning.size());
  for (const auto& [key, value] : tuning) {
    w.Text(key);
    w.SVar(value);
  }

  w.Var(countdownFrame);
  // Shifted by one so that 0 can mean "not reached": frame 0 is written as 1. Decode takes the one
  // off again.
  w.Var(goFrame ? *goFrame + 1u : 0u);
  w.Var(finishFrame ? *finishFrame + 1u : 0u);
  w.U8(won ? 1 : 0);
  w.SVar(raceMs);
  w.Text(result);
  w.Var(splits.size());
  std::uint32_t lastSplit = 0;
  for (std::uint32_t s : splits) {
    // Splits of 1200 and 2500 are written as 1200 and 1300. The difference is signed, so a split
    // may also be smaller than the one before.
    w.SVar(static_cast<std::int64_t>(s) - lastSplit);
    lastSplit = s;
  }

  w.Var(frames.size());
  // Must start out equal to the prev in Decode, or the fields left out of the first frame would
  // come back different.
  ReplayFrame prev;
  for (const ReplayFrame& f : frames) {
    std::uint8_t bits = 0;
    const auto ticks = Ticks(f.frameTime);
    const bool sameTime = std::memcmp(&f.frameTime, &prev.frameTime, sizeof(double)) == 0;
    if (!sameTime) bits |= ticks ? kTicks : kRawTime;
    if (std::memcmp(&f.timeScale, &prev.timeScale, sizeof(float)) != 0) bits |= kScale;
    // Compared by bits, not with ==, so a change from 0 to -0 is written as well and a repeated
    // NaN is not.
    if (std::memcmp(&f.controls.speed, &prev.controls.speed, sizeof(float)) != 0) bits |= kSpeed;
    if (std::memcmp(&f.controls.rotate, &prev.controls.rotate, sizeof(float)) != 0) bits |= kRotate;
    if (f.controls.driveKeyHeld) bits |= kDriveKey;
    if (f.controls.jump) bits |= kJump;
    if (f.controls.reset) bits |= kReset;
    // A frame that repeats the one before costs this single byte. The fields below follow in the
    // order in which Decode reads them.
    w.U8(bits);
    if (bits & kTicks) w.Var(*ticks);
    if (bits & kRawTime) w.F64(f.frameTime);
    if (bits & kScale) w.F32(f.timeScale);
    if (bits & kSpeed) w.F32(f.controls.speed);
    if (bits & kRotate) w.F32(f.controls.rotate);
    prev = f;
  }

  w.Var(poses.size());
  std::uint32_t lastFrame = 0;
  for (const ReplayPose& p : poses) {
    // The difference is unsigned, so the poses must be in ascending order of frame: 10, 25, 40 are
    // written as 10, 15, 15.
    w.Var(p.frame - lastFrame);
    lastFrame = p.frame;
    w.F32(p.position.x);
    w.F32(p.position.y);
    w.F32(p.position.z);
    // Rotation is kept as three 16-bit angles in steps of about 0.0055 degrees, so it comes back
    // close but not exact, unlike the position. With 12 bytes of position and at least one for the
    // frame, a pose takes the 19 bytes or more that Decode counts on.
    const Vec3 e = p.rotation.eulerAngles();
    w.Fixed(AngleBits(e.x), 2);
    w.Fixed(AngleBits(e.y), 2);
    w.Fixed(AngleBits(e.z), 2);
  }

  // Covers everything written so far, the magic included, so nothing may be added after it.
  w.Fixed(Crc32(w.bytes()), 4);
  return std::move(w.bytes());
}

std::optional<Replay> Replay::Decode(std::string_view bytes, std::string& error) {
  using namespace replay_format;
  if (bytes.size() > kMaxFileBytes) {
    error = "it is larger than any replay";
    return std::nullopt;
  }
  // Ten bytes are the least that hold magic, format and checksum. The size is tested first because
  // the comparison and the size - 4 below need those bytes.
  if (bytes.size() < sizeof kMagic + 2 + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "it is not a replay";
    return std::nullopt;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader tail(bytes.substr(bytes.size() - 4));
  // Tested ahead of the fields, so a damaged file is reported as damaged and not as some odd value
  // found in it.
  if (static_cast<std::uint32_t>(tail.Fixed(4)) != Crc32(body)) {
    error = "it is damaged or cut short (checksum mismatch)";
    return std::nullopt;
  }
  Reader r(body.substr(sizeof kMagic));
  const auto format = static_cast<std::uint16_t>(r.Fixed(2));
  // Checked before anything else is read, because the layout of what follows depends on it.
  if (format != kFormat) {
    error = "it was written in replay format " + std::to_string(format) + ", this game reads format " +
            std::to_string(kFormat);
    return std::nullopt;
  }
  Replay rp;
  rp.fingerprint = r.Fixed(8);
  rp.gameVersion = r.Text(64);
  rp.recordedAt = r.SVar();
  rp.launchSeed = r.Fixed(8);
  rp.raceSeed = r.Fixed(8);
  const std::uint64_t mode = r.Var(), track = r.Var(), car = r.Var();
  // Compared at full 64-bit width before the casts below, which would cut 4294967297 down to a
  // valid-looking 1.
  if (r.ok() && (mode > 2 || track >= kTrackCount || car >= kCarCount))
    r.Fail("its mode, track or car is out of range");
  rp.mode = static_cast<std::int32_t>(mode);
  rp.track = static_cast<std::int32_t>(track);
  rp.car = static_cast<std::int32_t>(car);
  for (std::int32_t& o : rp.opponents) o = r.I32Var("an opponent is out of range");
  rp.start.time = r.F64();
  rp.start.unscaledTime = r.F64();
  rp.start.frameCount = r.SVar();
  rp.start.physicsStepCount = r.SVar();
  rp.start.accumulator = r.F64();
  rp.coinsBefore = r.I32Var("its coins are out of range");
  rp.lockBefore = r.I32Var("its track lock is out of range");
  // A tuning entry takes two bytes or more, one for the key length and one for the value, and
  // there may be no more entries than the tuning table has.
  const std::size_t tuningCount = r.Count(2, TuningValues::Table().size());
  rp.tuning.reserve(tuningCount);
  for (std::size_t i = 0; i < tuningCount && r.ok(); ++i) {
    std::string key = r.Text(64);
    const auto value = r.I32Var("a tuning value does not fit in 32 bits");
    rp.tuning.emplace_back(std::move(key), value);
  }
  // What the race can be follows from its header: check it before the
  // frames are read, and size nothing beyond it.
  if (r.ok())
    if (const auto why = ReplayBounds::Check(rp)) r.Fail(*why);
  // The longest race this mode and time limit allow, in frames. It bounds the markers and the
  // frame count, and with it the memory reserved. After a failure it is 0.
  const std::uint64_t maxFrames =
      r.ok() ? ReplayBounds::MaxFrames(rp.mode, ReplayBounds::TimeLimit(rp.track, rp.tuning)) : 0;

  rp.countdownFrame = r.Marker(maxFrames);
  // The limit is one higher because of the shift. A 0, also what Marker returns after a failure,
  // leaves goFrame unset.
  if (const std::uint32_t go = r.Marker(maxFrames + 1)) rp.goFrame = go - 1;
  if (const std::uint32_t fin = r.Marker(maxFrames + 1)) rp.finishFrame = fin - 1;
  rp.won = r.U8() != 0;
  rp.raceMs = r.I32Var("its race time is out of range");
  rp.result = r.Text(4096);
  const std::size_t splitCount = r.Count(1, ReplayBounds::kMaxSplits);
  rp.splits.reserve(splitCount);
  std::int64_t split = 0;
  for (std::size_t i = 0; i < splitCount && r.ok(); ++i) {
    const std::int64_t delta = r.SVar();
    // Limiting each step to 32 bits of magnitude keeps the 64-bit sum from overflowing before the
    // range test on it.
    if (delta < -0xffffffffLL || delta > 0xffffffffLL) r.Fail("a checkpoint time is out of range");
    split += r.ok() ? delta : 0;
    if (split < 0 || split > 0xffffffffLL) r.Fail("a checkpoint time is out of range");
    rp.splits.push_back(static_cast<std::uint32_t>(split));
  }

  const std::size_t frameCount = r.Count(1, maxFrames);
  rp.frames.reserve(frameCount);
  ReplayFrame prev;
  for (std::size_t i = 0; i < frameCount && r.ok(); ++i) {
    // Starts as a copy of the previous frame, so fields without a bit keep their value; the three
    // key flags are overwritten each time.
    ReplayFrame f = prev;
    const std::uint8_t bits = r.U8();
    if ((bits & kTicks) && (bits & kRawTime)) r.Fail("a frame is not valid");
    if (bits & kTicks) f.frameTime = static_cast<double>(r.Var()) / kFrameTimeSteps;
    if (bits & kRawTime) f.frameTime = r.F64();
    if (bits & kScale) f.timeScale = r.F32();
    if (bits & kSpeed) f.controls.speed = r.F32();
    if (bits & kRotate) f.controls.rotate = r.F32();
    f.controls.driveKeyHeld = (bits & kDriveKey) != 0;
    f.controls.jump = (bits & kJump) != 0;
    f.controls.reset = (bits & kReset) != 0;
    rp.frames.push_back(f);
    prev = f;
  }

  // Poses lie on distinct frames, in order: never more than the frames.
  const std::size_t poseCount = r.Count(19, rp.frames.size());
  rp.poses.reserve(poseCount);
  std::uint64_t frame = 0;
  for (std::size_t i = 0; i < poseCount && r.ok(); ++i) {
    ReplayPose p;
    frame += r.Var();
    // A frame equal to the frame count is allowed: such a pose stands after the last frame has
    // run.
    if (r.ok() && frame > rp.frames.size()) r.Fail("a pose lies past the last frame");
    p.frame = static_cast<std::uint32_t>(frame);
    // Braces guarantee reading from left to right. Arguments of an ordinary call have no fixed
    // order, which is why the three angles below are read one by one before Quat::Euler.
    p.position = {r.F32(), r.F32(), r.F32()};
    const float ex = AngleOf(static_cast<std::uint16_t>(r.Fixed(2)));
    const float ey = AngleOf(static_cast<std::uint16_t>(r.Fixed(2)));
    const float ez = AngleOf(static_cast<std::uint16_t>(r.Fixed(2)));
    p.rotation = Quat::Euler(ex, ey, ez);
    rp.poses.push_back(p);
  }
  // The rest of the bounds: frame times and game time, markers, poses.
  if (r.ok())
    if (const auto why = ReplayBounds::Check(rp)) r.Fail(*why);
  // Bytes left over would mean that writer and reader disagree about the layout, even though the
  // checksum matched.
  if (r.ok() && r.left() != 0) r.Fail("it has bytes after its end");
  if (!r.ok()) {
    error = r.error();
    return std::nullopt;
  }
  return rp;
}

}  // namespace tq
