#pragma once
// A player's secret token: 32 random bytes in hexadecimal, given to the
// player once. The server keeps only its SHA-256, which is enough to find
// the player again and useless to anyone who reads the database.

#include <string>

namespace tq::server {

struct PlayerTokens {
  static std::string NewToken();
  static std::string Hash(const std::string& token);
  // SHA-256 of any bytes, in hexadecimal (replays are stored by it).
  static std::string Sha256Hex(const std::string& bytes);
  // The token of an "Authorization: Bearer ..." header; empty if none.
  static std::string FromHeader(const std::string& header);
};

// `name` when a player may have it (game_data/PlayerName.h), else empty
// with `why` saying what is wrong.
std::string ValidPlayerName(const std::string& name, std::string& why);

}  // namespace tq::server
