/*
 * Writes the new contents under a sibling name ending in ".tmp", then renames that file over the
 * target; being in the same folder keeps both on one file system, which rename needs. Failures up
 * to the rename return false with the reason, and once the temporary file has been opened they
 * also remove it. The hook runs last, when the new file is in place.
 */
#include "platform/files/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tq {

namespace fs = std::filesystem;

namespace {
AtomicWriteHook& WriteHook() {
  static AtomicWriteHook hook;
  return hook;
}
}  // namespace

void SetAtomicWriteHook(AtomicWriteHook hook) { WriteHook() = std::move(hook); }

bool WriteFileAtomically(const fs::path& file, std::string_view contents, std::string& error) {
  std::error_code ec;
  // The error code is not looked at: if the folder cannot be made, the open below fails and
  // reports it.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  fs::path tmp = file;
  tmp += ".tmp";
  // Whatever sits under the temporary name (a file left by a crash, or a
  // link planted to redirect the write) is removed, never written through.
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) {
    error = "cannot replace " + tmp.string() + ": " + std::strerror(errno);
    return false;
  }
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) {
    error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
    return false;
  }
  const char* p = contents.data();
  std::size_t left = contents.size();
  int err = 0;
  while (left > 0 && err == 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      // An interrupted write is tried again with the same bytes; a short write just advances p.
      if (errno != EINTR) err = errno;
      continue;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  // Some file systems report a failed write only at close. The first error is the one kept.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    error = "cannot write " + tmp.string() + ": " + std::strerror(err);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    error = "cannot replace " + file.string() + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dfd = ::open(file.has_parent_path() ? file.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failure to flush the folder is not reported, since the new contents are already in place.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  if (WriteHook()) WriteHook()(file);
  return true;
}

}  // namespace tq
