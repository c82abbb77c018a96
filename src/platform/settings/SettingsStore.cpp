/*
 * Reads the file once, in the constructor, into a map that serves the gets and sets from then on.
 * Save rebuilds the whole document from that map, so an entry Load could not read is gone from the
 * file after the next successful save. The static facade forwards to the store of the current
 * engine and needs one to be running.
 */
#include "platform/settings/SettingsStore.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/PlayerFiles.h"
#include "platform/log/Log.h"

namespace tq {

namespace fs = std::filesystem;

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) { Load(); }

namespace {

// Unsigned is tested first because the JSON library also reports unsigned values as integers. Read
// as signed, 18446744073709551615 would wrap to -1 and pass the range check. 3000000000 exceeds
// 2147483647 and is refused, and so is 2.0, which is parsed as a float.
bool ToInt32(const nlohmann::json& v, std::int32_t& out) {
  if (v.is_number_unsigned()) {
    const auto n = v.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
    out = static_cast<std::int32_t>(n);
    return true;
  }
  if (!v.is_number_integer()) return false;
  const auto n = v.get<std::int64_t>();
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) return false;
  out = static_cast<std::int32_t>(n);
  return true;
}

}  // namespace

void SettingsStore::Load() {
  const JsonFile read = ReadJsonObjectFile(file_, "Settings store", "starting from defaults");
  if (!read.ok) return;
  // One bad entry must not cost the others: keep every readable value and
  // leave a copy of the file as it was.
  std::vector<std::string> skipped;
  for (const auto& [k, v] : read.doc.items()) {
    std::int32_t n = 0;
    if (ToInt32(v, n)) values_[k] = n;
    else skipped.push_back(k);
  }
  if (skipped.empty()) return;
  std::string keys;
  // Keys a and b become 'a', 'b' in the message.
  for (const auto& k : skipped) keys += (keys.empty() ? "'" : ", '") + k + "'";
  std::string error;
  const fs::path aside = CopyAside(file_, read.text, error);
  Log::Error(
      "Settings store " + file_.string() + ": " + keys + " not a 32-bit whole number, read as missing; " +
      (aside.empty() ? "could not keep a copy (" + error + ")" : "a copy of the file is kept as " + aside.string()));
  // Memory now holds fewer entries than the file, so the store counts as changed.
  dirty_ = true;
}

std::int32_t SettingsStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void SettingsStore::SetInt(const std::string& key, std::int32_t value) {
  // try_emplace leaves an existing value alone, so the old one can still be compared. Setting an
  // equal value keeps the store unchanged, but a new key marks it dirty even when its value is 0.
  auto [it, inserted] = values_.try_emplace(key, value);
  if (inserted || it->second != value) dirty_ = true;
  it->second = value;
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

bool SettingsStore::Save() {
  if (file_.empty()) return true;  // in-memory store (tests)
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [k, v] : values_) doc[k] = v;
  std::string error;
  if (!WriteFileAtomically(file_, doc.dump(1) + "\n", error)) {
    Log::Error("Settings store: saving failed: " + error);
    return false;
  }
  // Reached after a successful write; a failed one leaves the store dirty so that a caller can try
  // again.
  dirty_ = false;
  return true;
}

std::int32_t Settings::GetInt(const std::string& key, std::int32_t d) {
  return Engine::Current().settings().GetInt(key, d);
}
void Settings::SetInt(const std::string& key, std::int32_t v) { Engine::Current().settings().SetInt(key, v); }
bool Settings::HasKey(const std::string& key) { return Engine::Current().settings().HasKey(key); }
bool Settings::Save() { return Engine::Current().settings().Save(); }

}  // namespace tq
