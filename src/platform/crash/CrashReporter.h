#pragma once
// Crash reporting: once started, a fatal signal (segmentation fault, abort,
// bus error, floating-point error, illegal instruction) writes a report with
// the signal, a backtrace and the build version into the data directory,
// then the process ends as the signal would have ended it.

#include <filesystem>
#include <string>

namespace tq {

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  virtual void Start() = 0;
  virtual bool started() const = 0;
};

class SignalCrashReporter : public CrashReporter {
 public:
  // Reports go to `dir` as crash-<start time>-<pid>.txt; no directory: to
  // standard error only.
  SignalCrashReporter(std::filesystem::path dir, std::string version);
  void Start() override;
  bool started() const override { return started_; }
  const std::filesystem::path& reportFile() const { return file_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path file_;
  std::string version_;
  bool started_ = false;
};

}  // namespace tq
