// A replay file, whatever it holds (its checksum made right, so that the
// mutations reach the fields behind it): refused with a reason, or read
// within every bound of what a race can be, and written again to the same
// replay.

#include <cstring>

#include "FuzzSupport.h"
#include "race/Replay.h"
#include "race/ReplayBounds.h"

using namespace tq;

namespace {

// Floating-point fields are compared by their bytes, not with ==, so a NaN that survives the round
// trip counts as equal, while 0.0 against -0.0 counts as a difference.
bool SameFrames(const Replay& a, const Replay& b) {
  // Equal sizes are settled first, since both loops index b with a's bounds.
  if (a.frames.size() != b.frames.size() || a.poses.size() != b.poses.size()) return false;
  for (std::size_t i = 0; i < a.frames.size(); ++i)
    if (std::memcmp(&a.frames[i].frameTime, &b.frames[i].frameTime, sizeof(double)) != 0 ||
        std::memcmp(&a.frames[i].timeScale, &b.frames[i].timeScale, sizeof(float)) != 0 ||
        std::memcmp(&a.frames[i].controls.speed, &b.frames[i].controls.speed, sizeof(float)) != 0 ||
        std::memcmp(&a.frames[i].controls.rotate, &b.frames[i].controls.rotate, sizeof(float)) != 0 ||
        a.frames[i].controls.driveKeyHeld != b.frames[i].controls.driveKeyHeld ||
        a.frames[i].controls.jump != b.frames[i].controls.jump ||
        a.frames[i].controls.reset != b.frames[i].controls.reset)
      return false;
  // Poses are matched by their frame number alone; their other contents do not affect the result.
  for (std::size_t i = 0; i < a.poses.size(); ++i)
    if (a.poses[i].frame != b.poses[i].frame) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes = fuzz::Text(data, size);
  // Inputs under four bytes have no room for a checksum and go to Decode unchanged.
  if (bytes.size() >= 4) {
    const std::uint32_t crc = Replay::Checksum(std::string_view(bytes).substr(0, bytes.size() - 4));
    // The last four bytes are overwritten lowest byte first: a checksum of 0x11223344 is stored as
    // 44 33 22 11.
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
  }
  std::string error;
  const auto replay = Replay::Decode(bytes, error);
  if (!replay) {
    if (error.empty()) fuzz::Fail("a replay was refused without a reason");
    return 0;
  }
  if (const auto why = ReplayBounds::Check(*replay)) fuzz::Fail("a replay read outside its bounds: " + *why);
  // The limit depends on the decoded track and tuning, so it is computed only after Check has
  // accepted them.
  const std::int32_t limit = ReplayBounds::TimeLimit(replay->track, replay->tuning);
  if (replay->frames.size() > ReplayBounds::MaxFrames(replay->mode, limit)) fuzz::Fail("too many frames read");
  // Written as a negated <= so that a NaN time fails too; a plain > would let it through. One
  // second of slack is allowed over the maximum.
  if (!(replay->GameTimeAt(static_cast<std::uint32_t>(replay->frames.size())) <=
        ReplayBounds::MaxGameSeconds(replay->mode, limit) + 1.0))
    fuzz::Fail("a replay read longer than any race");
  const std::string again = replay->Encode();
  const auto back = Replay::Decode(again, error);
  if (!back) fuzz::Fail("a replay written again is refused: " + error);
  // SameFrames comes last, so the walk over the frames runs only when the cheaper fields already
  // agree.
  if (back->tuning != replay->tuning || back->splits != replay->splits || back->result != replay->result ||
      back->coinsBefore != replay->coinsBefore || back->goFrame != replay->goFrame ||
      back->finishFrame != replay->finishFrame || !SameFrames(*back, *replay))
    fuzz::Fail("a replay written again reads back different");
  return 0;
}
