#pragma once
// What the fuzz drivers share: a quiet log, one headless engine for the code
// that needs one, a scratch folder of the process, and the inputs as text.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/app/Engine.h"

namespace tq::fuzz {

// The log's echo off: millions of inputs would each write their warnings.
void Quiet();
// Lives for the whole run; the engine's facades (settings, services) work.
Engine& SharedEngine();
// An empty folder of this process (under /dev/shm when there is one).
const std::filesystem::path& Scratch();
// Removes everything in Scratch().
void ClearScratch();
void WriteFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);
inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}
// Ends the run as a crash: a property of the code does not hold.
[[noreturn]] void Fail(const std::string& what);

}  // namespace tq::fuzz
