#pragma once
// The persistent settings store: 32-bit signed integers under case-sensitive
// text keys, kept in one JSON file.
//
// Writes change memory at once; Save() replaces the file atomically (write a
// temporary file beside it, flush it to disk, rename it over the old one,
// flush the folder), so an interruption at any moment leaves either the old
// file or the new one. A file that cannot be read is moved aside (never
// deleted) and the store starts empty.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace tq {

class SettingsStore {
 public:
  SettingsStore() = default;
  // Opens (or starts) the store kept at `file`.
  explicit SettingsStore(std::filesystem::path file);

  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
  void SetInt(const std::string& key, std::int32_t value);
  bool HasKey(const std::string& key) const;
  // Writes the whole store to its file; false (and an error line) on failure.
  bool Save();
  bool dirty() const { return dirty_; }
  const std::filesystem::path& file() const { return file_; }
  const std::map<std::string, std::int32_t>& values() const { return values_; }

 private:
  void Load();

  std::filesystem::path file_;
  std::map<std::string, std::int32_t> values_;
  bool dirty_ = false;
};

// Facade over the current engine's store.
class Settings {
 public:
  static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
  static void SetInt(const std::string& key, std::int32_t value);
  static bool HasKey(const std::string& key);
  static bool Save();
};

}  // namespace tq
