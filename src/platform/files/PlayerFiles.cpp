/*
 * Reads files into memory under a size limit, moves or copies damaged ones to unused names, and
 * appends text. ReadJsonObjectFile ties the pieces together: ReadFileBounded fetches the bytes,
 * the JSON parser judges them, and MoveAside clears the path when they are of no use. Failure is
 * reported through a status, an empty path or false, with the reason as text.
 */
#include "platform/files/PlayerFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/log/Log.h"

namespace tq {

namespace fs = std::filesystem;

namespace {

// Takes the error number as an argument because errno may change in calls made before the message
// is built, such as close.
std::string Why(const std::string& what, const fs::path& file, int err) {
  return what + " " + file.string() + ": " + std::strerror(err);
}

// Candidate aside names: the time stamp alone first, then numbered.
fs::path AsideCandidate(const fs::path& file, long long stamp, int attempt) {
  fs::path aside = file;
  aside += ".corrupt-" + std::to_string(stamp);
  // The second attempt (attempt 1) ends in "-2", the third in "-3": the plain name counts as the
  // first.
  if (attempt > 0) aside += "-" + std::to_string(attempt + 1);
  return aside;
}

long long NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// One call keeps its time stamp for all attempts, so this also limits how many copies of a file
// can be set aside within one second.
constexpr int kAsideAttempts = 1000;

// write may take fewer bytes than asked, hence the loop. `err` is set only on failure, and empty
// text succeeds without a write.
bool WriteAll(int fd, std::string_view text, int& err) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

FileText ReadFileBounded(const fs::path& file, std::size_t maxBytes) {
  FileText out;
  // Non-blocking, so a FIFO planted under the name cannot stall the open.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // Only a name that does not exist counts as Missing; a file that may not be opened is Failed,
    // which ReadJsonObjectFile treats as damaged.
    out.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    out.error = Why("cannot open", file, errno);
    return out;
  }
  struct stat st {};
  // Checks the open descriptor, not the path, so the file examined is the same one that is read
  // below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    out.status = ReadStatus::Failed;
    out.error = file.string() + " is not a regular file";
    return out;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    out.status = ReadStatus::TooLarge;
    out.error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    return out;
  }
  out.text.resize(static_cast<std::size_t>(st.st_size));
  std::size_t have = 0;
  // One byte more than allowed tells a file that grew since fstat.
  char extra = 0;
  // Once the buffer is full, each turn probes for one more byte. A 10-byte file is read, then the
  // probe returns 0 and the loop ends. If it has grown, the byte is appended, or the result is
  // TooLarge when 10 was the limit.
  for (;;) {
    char* dst = have < out.text.size() ? out.text.data() + have : &extra;
    const std::size_t want = have < out.text.size() ? out.text.size() - have : 1;
    const ssize_t n = ::read(fd, dst, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      out.status = ReadStatus::Failed;
      out.error = Why("cannot read", file, err);
      out.text.clear();
      return out;
    }
    if (n == 0) break;
    if (dst == &extra) {
      if (have >= maxBytes) {
        ::close(fd);
        out.status = ReadStatus::TooLarge;
        out.error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        out.text.clear();
        return out;
      }
      out.text.push_back(extra);
      ++have;
      continue;
    }
    have += static_cast<std::size_t>(n);
  }
  // A file that shrank since fstat ends early; this cuts off the unused zero bytes.
  out.text.resize(have);
  ::close(fd);
  out.status = ReadStatus::Ok;
  return out;
}

namespace {
// The no-replace rename where the C library has it (glibc); elsewhere (musl,
// the browser's) it reports "not supported" and the caller looks first.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#else
  (void)from;
  (void)to;
  errno = ENOSYS;
  return -1;
#endif
}
}  // namespace

// Tries the candidate names in turn. Where possible the rename itself refuses a taken name, so no
// separate check is needed.
fs::path MoveAside(const fs::path& file, std::string& error) {
  const long long stamp = NowSeconds();
  for (int attempt = 0; attempt < kAsideAttempts; ++attempt) {
    const fs::path aside = AsideCandidate(file, stamp, attempt);
    if (RenameNoReplace(file, aside) == 0) return aside;
    if (errno == EEXIST) continue;
    // These two codes mean the no-replace rename is not supported, and the code below takes over.
    // Another error, such as a missing source, would meet every candidate name alike, so it ends
    // the search.
    if (errno != EINVAL && errno != ENOSYS) {
      error = Why("cannot move aside", file, errno);
      return {};
    }
    // A file system without the no-replace rename: look first.
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as a taken name too.
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    fs::rename(file, aside, ec);
    if (!ec) return aside;
    error = "cannot move aside " + file.string() + ": " + ec.message();
    return {};
  }
  error = "no free aside name for " + file.string();
  return {};
}

fs::path CopyAside(const fs::path& file, std::string_view contents, std::string& error) {
  const long long stamp = NowSeconds();
  for (int attempt = 0; attempt < kAsideAttempts; ++attempt) {
    const fs::path aside = AsideCandidate(file, stamp, attempt);
    // O_EXCL makes creating the file the test for a free name: EEXIST moves on to the next
    // candidate.
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = Why("cannot write", aside, errno);
      return {};
    }
    int err = 0;
    if (WriteAll(fd, contents, err) && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    // Reached without an error only when writing, flushing and closing all succeeded; otherwise
    // the partial copy is removed, so it cannot pass for a full one.
    if (err == 0) return aside;
    error = Why("cannot write", aside, err);
    ::unlink(aside.c_str());
    return {};
  }
  error = "no free aside name for " + file.string();
  return {};
}

// After a failure part of the text may already be in the file; nothing is rolled back.
bool AppendToFile(const fs::path& file, std::string_view text, std::string& error) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) {
    error = Why("cannot append to", file, errno);
    return false;
  }
  int err = 0;
  bool ok = WriteAll(fd, text, err);
  // The last bytes may only fail to land at close (network file systems).
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) error = Why("cannot append to", file, err);
  return ok;
}

JsonFile ReadJsonObjectFile(const fs::path& file, const std::string& owner, const std::string& fallback) {
  JsonFile out;
  if (file.empty()) return out;
  FileText read = ReadFileBounded(file, kMaxPlayerFileBytes);
  if (read.status == ReadStatus::Missing) return out;
  std::string problem;
  // A file that is too large or cannot be read is moved aside just like one with bad contents.
  if (read.status != ReadStatus::Ok) {
    problem = read.error;
  } else {
    // With exceptions switched off, a syntax error gives a discarded value, tested next.
    out.doc = nlohmann::json::parse(read.text, nullptr, false);
    if (out.doc.is_discarded()) problem = "not valid JSON";
    else if (!out.doc.is_object()) problem = "not a JSON object";
  }
  if (problem.empty()) {
    out.ok = true;
    out.text = std::move(read.text);
    return out;
  }
  // Nothing in it can be read: keep it for the player under another name.
  std::string error;
  const fs::path aside = MoveAside(file, error);
  Log::Error(owner + ": " + file.string() + " is unreadable (" + problem + "); " +
             (aside.empty() ? "could not move it aside (" + error + ")" : "moved aside to " + aside.string()) + "; " +
             fallback);
  // Drops a discarded value or a non-object such as an array, so the caller gets a null document.
  out.doc = nlohmann::json();
  return out;
}

}  // namespace tq
