#pragma once
// A small option parser: the program declares its options, the parser reads
// "--name value" and "--name=value" forms and flags, and reports unknown
// options or missing values as errors (the caller prints the usage and
// exits with code 2).

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tq {

class CommandLine {
 public:
  struct Option {
    std::string name;   // without the leading dashes
    std::string value;  // placeholder shown in the usage ("N", "DIR"); empty for a flag
    std::string help;
  };

  explicit CommandLine(std::string program) : program_(std::move(program)) {}
  void Add(Option option) { options_.push_back(std::move(option)); }

  // False on an error; error() then says what was wrong.
  bool Parse(int argc, const char* const* argv);
  const std::string& error() const { return error_; }
  std::string Usage() const;

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback = "") const;
  // Whole-number value; nullopt when absent. A malformed number is a parse error.
  std::optional<long long> GetInt(const std::string& name) const;

 private:
  const Option* FindOption(const std::string& name) const;

  std::string program_;
  std::vector<Option> options_;
  std::map<std::string, std::string> values_;
  std::string error_;
};

}  // namespace tq
