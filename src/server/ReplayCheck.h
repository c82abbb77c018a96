#pragma once
// Plays a replay headless exactly as the game does, in a process of its own:
// the server starts this program again with --check-replay for each replay,
// so a hostile file that hangs or crashes the simulation costs one bounded
// process, never the server. The race's outcome is what the simulation
// prints at the finish, not what the file says.

#include <cstdint>
#include <filesystem>
#include <string>

namespace tq::server {

struct ReplayOutcome {
  bool played = false;  // finished as recorded
  std::string reason;   // why not
  std::int32_t mode = -1, track = -1, car = -1;
  bool won = false;
  std::int32_t ms = 0;  // the race or trial time, as the game rounds it
};

class ReplayCheck {
 public:
  // The check process: plays `file` headless with a data folder of its own;
  // the result line goes to standard output. Returns the exit code.
  static int RunHere(const std::string& file, const std::filesystem::path& dataDir);

  // The server's side: runs `program` --check-replay on the bytes in a new
  // folder under `workDir`, killed after `timeoutSeconds`, and reads its
  // outcome. The folder is removed afterwards.
  static ReplayOutcome Run(const std::string& program, const std::string& bytes, const std::filesystem::path& workDir,
                           double timeoutSeconds);
};

}  // namespace tq::server
