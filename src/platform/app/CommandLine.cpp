/*
 * Checks arguments against the declared options and stores the results as text in values_. An
 * option's value field doubles as its type: empty means a flag, "N" a whole number, and other text
 * a free-form value. Parse stops at the first mistake and describes it in error_; options stored
 * before that remain.
 */
#include "platform/app/CommandLine.h"

#include <charconv>
#include <sstream>

namespace tq {

const CommandLine::Option* CommandLine::FindOption(const std::string& name) const {
  for (const auto& o : options_)
    if (o.name == name) return &o;
  return nullptr;
}

bool CommandLine::Parse(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
      error_ = "unexpected argument '" + arg + "'";
      return false;
    }
    arg = arg.substr(2);
    std::string value;
    bool inlineValue = false;
    // Splits at the first '=', so "--a=b=c" gives the name "a" and the value "b=c".
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    const Option* opt = FindOption(arg);
    if (!opt) {
      error_ = "unknown option '--" + arg + "'";
      return false;
    }
    if (opt->value.empty()) {
      if (inlineValue) {
        error_ = "option '--" + arg + "' takes no value";
        return false;
      }
      // Flags are stored as "1", so both Get and GetInt can report them.
      values_[arg] = "1";
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= argc) {
        error_ = "option '--" + arg + "' needs a value (" + opt->value + ")";
        return false;
      }
      // The next argument is taken as it stands, even if it begins with "--"; advancing i keeps it
      // from being parsed as an option.
      value = argv[++i];
    }
    if (opt->value == "N") {
      long long n = 0;
      const auto* b = value.data();
      const auto* e = value.data() + value.size();
      const auto [ptr, ec] = std::from_chars(b, e, n);
      // from_chars stops at the first character that does not fit, so "12x" yields 12 with ptr
      // short of the end and is refused. A number too large for long long sets ec.
      if (value.empty() || ec != std::errc() || ptr != e) {
        error_ = "option '--" + arg + "' needs a whole number, not '" + value + "'";
        return false;
      }
    }
    // A repeated option overwrites the earlier value.
    values_[arg] = value;
  }
  return true;
}

std::string CommandLine::Get(const std::string& name, const std::string& fallback) const {
  auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

std::optional<long long> CommandLine::GetInt(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  long long n = 0;
  // Parse has already checked "N" options; for other text that does not start with a number, n
  // stays 0.
  std::from_chars(it->second.data(), it->second.data() + it->second.size(), n);
  return n;
}

std::string CommandLine::Usage() const {
  std::ostringstream out;
  out << "Usage: " << program_ << " [options]\n\nOptions:\n";
  for (const auto& o : options_) {
    std::string left = "  --" + o.name + (o.value.empty() ? "" : " " + o.value);
    if (left.size() < 28) left.resize(28, ' ');
    else left += "  ";
    out << left << o.help << "\n";
  }
  return out.str();
}

}  // namespace tq
