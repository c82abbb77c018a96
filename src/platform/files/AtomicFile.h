#pragma once
// Replaces a file's contents so that an interruption at any moment leaves
// either the old file or the new one: write a temporary file beside it, flush
// it to disk, rename it over the old one, flush the folder.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tq {

// True on success; on failure `error` says why and the old file is untouched.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, std::string& error);

// Runs after every successful replacement; the browser build copies the
// data folder to the browser's lasting storage from here.
using AtomicWriteHook = std::function<void(const std::filesystem::path& file)>;
void SetAtomicWriteHook(AtomicWriteHook hook);

}  // namespace tq
