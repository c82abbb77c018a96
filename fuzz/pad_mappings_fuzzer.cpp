// The player's gamepad mapping file, whatever it holds: what is handed to
// the controller layer is at most the bound of mappings, each a line of the
// file that is not a comment, in the file's order.

#include <string_view>

#include "FuzzSupport.h"
#include "platform/input/PadMappingFile.h"

using namespace tq;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz::Text(data, size);
  // A small bound as well, so that the fuzzer reaches it.
  for (const std::size_t most : {PadMappingFile::kMaxMappings, std::size_t{3}}) {
    const PadMappingFile::Selection s = PadMappingFile::Select(file, most);
    if (s.mappings > most) fuzz::Fail("more mappings taken than the bound");
    if (s.left > 0 && s.mappings != most) fuzz::Fail("mappings left out below the bound");
    std::size_t lines = 0, from = 0;
    for (std::size_t at = 0; at < s.text.size();) {
      const std::size_t end = s.text.find('\n', at);
      if (end == std::string::npos) fuzz::Fail("a taken line does not end in a newline");
      const std::string_view line(s.text.data() + at, end - at);
      if (line.empty() || line.find('\0') != std::string_view::npos || line.find('\r') != std::string_view::npos)
        fuzz::Fail("a taken line is not a mapping line");
      const std::size_t found = file.find(line, from);
      if (found == std::string::npos) fuzz::Fail("a taken line is not in the file, in order");
      from = found + line.size();
      at = end + 1;
      ++lines;
    }
    if (lines != s.mappings) fuzz::Fail("the count of mappings taken is wrong");
  }
  return 0;
}
