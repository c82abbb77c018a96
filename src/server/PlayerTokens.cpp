/*
 * Makes, hashes and recognises player tokens, and checks player names. The 64 lower-case digits
 * that NewToken writes through Hex are the one form FromHeader accepts. No state is kept between
 * calls: unacceptable input gives an empty string, while a failing OpenSSL call throws.
 */
#include "server/PlayerTokens.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "game_data/PlayerName.h"

namespace tq::server {

namespace {

std::string Hex(const unsigned char* data, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    // The high half comes first: 0x3f becomes "3f".
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}
}  // namespace

std::string PlayerTokens::NewToken() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a token");
  return Hex(bytes, sizeof bytes);
}

std::string PlayerTokens::Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return Hex(digest, n);
}

std::string PlayerTokens::Hash(const std::string& token) { return Sha256Hex(token); }

std::string PlayerTokens::FromHeader(const std::string& header) {
  const std::string prefix = "Bearer ";
  if (header.rfind(prefix, 0) != 0) return {};
  std::string token = header.substr(prefix.size());
  // Upper-case digits are refused too; they would hash to something other than the token given
  // out.
  if (token.size() != 64 || token.find_first_not_of("0123456789abcdef") != std::string::npos) return {};
  return token;
}

// An empty return cannot be mistaken for a good name, as the first test refuses empty ones. `why`
// is left untouched on success.
std::string ValidPlayerName(const std::string& name, std::string& why) {
  if (name.empty() || name.size() > player_name::kMaxLength) {
    why = "a name has 1 to " + std::to_string(player_name::kMaxLength) + " characters";
    return {};
  }
  for (const char c : name) {
    if (!player_name::Allowed(c)) {
      why = "a name is made of letters, digits, spaces and - _ .";
      return {};
    }
  }
  if (name.front() == ' ' || name.back() == ' ') {
    why = "a name does not start or end with a space";
    return {};
  }
  return name;
}

}  // namespace tq::server
