#pragma once
// The menu's label texts, in one place so that the carousel and the
// reward routine write them the same way.

#include <cstdint>
#include <string>

namespace tq {

class SceneObject;

namespace menutext {

// "$" + balance + " " (the trailing blank is part of the label).
inline std::string Balance(std::int32_t cash) { return "$" + std::to_string(cash) + " "; }
inline std::string Price(std::int32_t price) { return "Price $" + std::to_string(price); }
// "3/5 Videos" on the carousel, "3/5 VIDEOS" after a watched video.
inline std::string VideoProgress(std::int32_t watched, std::int32_t needed, const char* suffix) {
  return std::to_string(watched) + "/" + std::to_string(needed) + suffix;
}
// Writes the text of the first label on `o` or below it (hidden ones too).
void Set(SceneObject* o, const std::string& text);
// The text of that label ("" when none).
std::string Get(const SceneObject* o);

}  // namespace menutext
}  // namespace tq
