#pragma once
// The player's own gamepad mappings (SDL's gamecontrollerdb.txt format, one
// mapping a line): which lines of the file are handed to the controller
// layer. Adding a mapping costs time in the number already known, so a file
// of tens of thousands of lines would hold up the start for minutes; only
// the first kMaxMappings are taken (SDL's community database has about
// 2,000).

#include <cstddef>
#include <string>
#include <string_view>

namespace tq {

class PadMappingFile {
 public:
  static constexpr std::size_t kMaxMappings = 5000;
  // Largest file read; SDL keeps the whole text in memory.
  static constexpr std::size_t kMaxBytes = 4u << 20;

  struct Selection {
    std::string text;          // the mapping lines taken, each ending in a newline (LF)
    std::size_t mappings = 0;  // lines taken
    std::size_t left = 0;      // mapping lines past kMaxMappings, not taken
  };
  // Comments (#) and blank lines are dropped; a line with a NUL byte is not
  // a mapping and is dropped too.
  static Selection Select(std::string_view file, std::size_t maxMappings = kMaxMappings);
};

}  // namespace tq
