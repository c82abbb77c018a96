#pragma once
// Settings of the build: service identifiers and addresses (ad units, app and
// publisher identifiers, consent host, store and privacy pages, games-service
// identifiers, cross-promotion defaults, remote configuration address). They
// live in one file, config/build.json, embedded at build time; a phone build
// ships its own file. Values are text; a missing key reads as empty.

#include <map>
#include <string>

namespace tq {

class BuildSettings {
 public:
  BuildSettings() = default;

  // Parses a flat JSON object of text values. On a malformed document the
  // result is empty and `error` (when given) says why.
  static BuildSettings Parse(const std::string& json, std::string* error = nullptr);
  // The settings compiled into this build (config/build.json).
  static const BuildSettings& Embedded();

  // Value of `key`; empty (and a warning, once per key) when the file lacks it.
  std::string Get(const std::string& key) const;
  bool Has(const std::string& key) const { return values_.count(key) != 0; }
  void Set(const std::string& key, std::string value) { values_[key] = std::move(value); }
  const std::map<std::string, std::string>& values() const { return values_; }

 private:
  std::map<std::string, std::string> values_;
};

// Keys of config/build.json known to the engine layer's services.
namespace build_keys {
inline constexpr const char* kRemoteConfigUrl = "remote_config_url";
inline constexpr const char* kConsentHost = "consent_host";
inline constexpr const char* kGamesServerUrl = "games_server_url";
}  // namespace build_keys

}  // namespace tq
