/*
 * Copies the usable mapping lines of a text into one string in a single pass, counting those that
 * come after the cap.
 */
#include "platform/input/PadMappingFile.h"

namespace tq {

PadMappingFile::Selection PadMappingFile::Select(std::string_view file, std::size_t maxMappings) {
  Selection s;
  std::size_t at = 0;
  while (at < file.size()) {
    // Lines end in LF, CR LF or CR, as SDL reads them.
    std::size_t end = file.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = file.size();
    const std::string_view line = file.substr(at, end - at);
    // Steps over one terminator; CR LF therefore leaves an empty line between the two, which the
    // blank test below drops.
    at = end + 1;
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    if (line.find('\0') != std::string_view::npos) continue;
    if (s.mappings >= maxMappings) {
      ++s.left;
      continue;
    }
    s.text.append(line);
    s.text += '\n';
    ++s.mappings;
  }
  return s;
}

}  // namespace tq
