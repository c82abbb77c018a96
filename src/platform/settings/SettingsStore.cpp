#include "platform/settings/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app/Engine.h"
#include "platform/log/Log.h"

namespace tq {

namespace fs = std::filesystem;

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) { Load(); }

void SettingsStore::Load() {
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::string problem;
  try {
    std::ifstream in(file_, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open");
    std::stringstream ss;
    ss << in.rdbuf();
    const auto doc = nlohmann::json::parse(ss.str());
    if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    std::map<std::string, std::int32_t> loaded;
    for (const auto& [k, v] : doc.items()) {
      if (!v.is_number_integer()) throw std::runtime_error("value of '" + k + "' is not an integer");
      const auto n = v.get<std::int64_t>();
      if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error("value of '" + k + "' is out of range");
      loaded[k] = static_cast<std::int32_t>(n);
    }
    values_ = std::move(loaded);
    return;
  } catch (const std::exception& e) {
    problem = e.what();
  }
  // Keep the unreadable file for the player; start from defaults.
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  fs::path aside = file_;
  aside += ".corrupt-" + std::to_string(stamp);
  fs::rename(file_, aside, ec);
  Log::Error("Settings store " + file_.string() + " is unreadable (" + problem + "); moved aside to " +
             aside.string() + (ec ? " (move failed: " + ec.message() + ")" : "") + "; starting from defaults");
  values_.clear();
}

std::int32_t SettingsStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void SettingsStore::SetInt(const std::string& key, std::int32_t value) {
  auto [it, inserted] = values_.try_emplace(key, value);
  if (inserted || it->second != value) dirty_ = true;
  it->second = value;
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

bool SettingsStore::Save() {
  if (file_.empty()) return true;  // in-memory store (tests)
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [k, v] : values_) doc[k] = v;
  const std::string text = doc.dump(1) + "\n";

  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  fs::path tmp = file_;
  tmp += ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Error("Settings store: cannot write " + tmp.string() + ": " + std::strerror(errno));
    return false;
  }
  const char* p = text.data();
  std::size_t left = text.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (!ok || ::rename(tmp.c_str(), file_.c_str()) != 0) {
    Log::Error("Settings store: saving " + file_.string() + " failed: " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dfd = ::open(file_.parent_path().empty() ? "." : file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  dirty_ = false;
  return true;
}

std::int32_t Settings::GetInt(const std::string& key, std::int32_t d) { return Engine::Current().settings().GetInt(key, d); }
void Settings::SetInt(const std::string& key, std::int32_t v) { Engine::Current().settings().SetInt(key, v); }
bool Settings::HasKey(const std::string& key) { return Engine::Current().settings().HasKey(key); }
bool Settings::Save() { return Engine::Current().settings().Save(); }

}  // namespace tq
