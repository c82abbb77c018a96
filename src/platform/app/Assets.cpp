#include "platform/app/Assets.h"

#include <cstdlib>

#include "platform/files/PlayerFiles.h"
#include "platform/log/Log.h"

namespace tq {

namespace {
std::filesystem::path& OverrideDir() {
  static std::filesystem::path dir;
  return dir;
}
}  // namespace

std::filesystem::path Assets::Directory() {
  if (!OverrideDir().empty()) return OverrideDir();
  if (const char* env = std::getenv("TORQUELLA_ASSET_DIR"); env && *env) return std::filesystem::path(env);
  return std::filesystem::path(TQ_SOURCE_DIR) / "assets";
}

std::filesystem::path Assets::Path(const std::string& relative) { return Directory() / relative; }

std::optional<std::string> Assets::ReadText(const std::string& relative, std::size_t maxBytes) {
  const auto path = Path(relative);
  FileText file = ReadFileBounded(path, maxBytes);
  if (file.status == ReadStatus::Missing) {
    Log::Warning("Asset not found: " + path.string());
    return std::nullopt;
  }
  if (file.status != ReadStatus::Ok) {
    Log::Warning("Asset could not be read: " + file.error);
    return std::nullopt;
  }
  return std::move(file.text);
}

void Assets::SetDirectoryOverride(const std::filesystem::path& dir) { OverrideDir() = dir; }

}  // namespace tq
