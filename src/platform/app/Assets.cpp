/*
 * Locates the asset folder and reads text files from it. Directory works through its candidates on
 * each call, so a changed override or environment variable takes effect at once, while the
 * installed folder is looked up once per run. The source tree is the last resort and is not
 * checked for existence.
 */
#include "platform/app/Assets.h"

#include <cstdlib>

#include "platform/files/PlayerFiles.h"
#include "platform/log/Log.h"

namespace tq {

namespace {
// A function-local static is built on first use, so callers do not depend on the initialisation
// order of globals.
std::filesystem::path& OverrideDir() {
  static std::filesystem::path dir;
  return dir;
}

// Empty when the executable has no installed data beside it (a build tree).
std::filesystem::path InstalledAssetDir() {
  static const std::filesystem::path dir = [] {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::filesystem::path{};
    // lexically_normal folds any ".." parts textually, without consulting the disk; the next line
    // tests whether the folder exists.
    const std::filesystem::path d = (exe.parent_path() / TQ_DATA_FROM_BIN / "assets").lexically_normal();
    return std::filesystem::is_directory(d, ec) ? d : std::filesystem::path{};
  }();
  return dir;
}
}  // namespace

std::filesystem::path Assets::Directory() {
  if (!OverrideDir().empty()) return OverrideDir();
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("TORQUELLA_ASSET_DIR"); env && *env) return std::filesystem::path(env);
  if (const auto& installed = InstalledAssetDir(); !installed.empty()) return installed;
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
