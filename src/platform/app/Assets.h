#pragma once
// Where the game's data files (tracks, pictures) live at run time:
// TORQUELLA_ASSET_DIR when set; else, for an installed game, the assets
// folder of its data directory found from the executable
// (<prefix>/bin/torquella -> <prefix>/share/torquella/assets), so it runs
// from any folder; else the source tree's assets/ folder.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tq {

class Assets {
 public:
  // The asset folder currently in use.
  static std::filesystem::path Directory();
  // `relative` inside the asset folder (not checked for existence).
  static std::filesystem::path Path(const std::string& relative);
  // Whole file as text; nullopt (and a warning) when it cannot be read or
  // is larger than `maxBytes`.
  static std::optional<std::string> ReadText(const std::string& relative, std::size_t maxBytes = 16u << 20);
  // Tests point the lookup elsewhere; an empty path restores the default.
  static void SetDirectoryOverride(const std::filesystem::path& dir);
};

}  // namespace tq
