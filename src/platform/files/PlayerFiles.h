#pragma once
// Reading, appending and setting aside files: the data directory's, assets, pictures.
//
// Reads are bounded and take regular files only: a FIFO, a device or a huge
// file planted there must neither hang the game nor fill its memory. Appends
// never follow a symbolic link. A file set aside gets a name no other file
// has, so one aside copy never replaces another.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tq {

// Far above anything the game writes (a settings store is a few KB).
inline constexpr std::size_t kMaxPlayerFileBytes = 1u << 20;

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

struct FileText {
  ReadStatus status = ReadStatus::Missing;
  std::string text;
  std::string error;  // why, when not Ok
};

// The whole file when it is a regular file of at most `maxBytes`.
FileText ReadFileBounded(const std::filesystem::path& file, std::size_t maxBytes);

// Moves `file` to a fresh "<file>.corrupt-<seconds>" (or "-<seconds>-<n>")
// beside it. The new path, or an empty one with `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error);
// Writes `contents` to a fresh aside name, leaving `file` as it is.
std::filesystem::path CopyAside(const std::filesystem::path& file, std::string_view contents, std::string& error);

// Appends `text` (created with mode 0600 when missing). False, with `error`,
// when not every byte reached the file.
bool AppendToFile(const std::filesystem::path& file, std::string_view text, std::string& error);

struct JsonFile {
  bool ok = false;  // a JSON object was read
  nlohmann::json doc;
  std::string text;  // the file as read
};

// A JSON object kept in the data directory. A missing file is not ok and
// logs nothing; a file that cannot be read or is not a JSON object is moved
// aside with an error line naming `owner` and what happens instead
// (`fallback`), and is not ok either.
JsonFile ReadJsonObjectFile(const std::filesystem::path& file, const std::string& owner, const std::string& fallback);

}  // namespace tq
