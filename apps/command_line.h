#pragma once

#include <charconv>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dravik13::apps {

// One option a program takes besides --help and --version. An option with a
// `valueName` takes a value: `--name VALUE`, `--name=VALUE`, `-x VALUE` or
// `-xVALUE`; one without is a switch, and switches may be grouped (`-ab`).
struct Option {
  char shortName = 0;         // 0: none
  std::string_view longName;  // without the dashes; "": none
  std::string_view valueName;
  std::string_view help;  // one line for --help
};

// What --help and --version say about a program, and the options it takes.
// The help ends with the environment (the program's own variables, then the
// hosts' that every program reads), the exit statuses and the manual page.
struct ProgramInfo {
  std::string_view name;         // "dravik13"
  std::string_view operands;     // the synopsis after the options: "[FILE[.gfx]]"
  std::string_view summary;      // one line on what the program does
  std::string_view details;      // paragraphs after the options, or ""
  std::string_view environment;  // lines of the program's own variables, or ""
  std::string_view exitStatus;   // "Exit status: ..." lines
  std::vector<Option> options;
};

// The options as given, in order, each under its long name (its short name
// when it has none), and the operands: everything that is not an option, and
// everything after `--`. A lone `-` is an operand.
class ParsedCommandLine {
 public:
  bool Has(std::string_view option) const;
  // The value given last for `option`, or nothing when it was not given.
  std::optional<std::string> Value(std::string_view option) const;

  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> operands;
};

// The parsed command line, or the status to end with at once: 0 after --help
// or --version (printed to `out`), 2 after a one-line complaint about an
// unknown option or a missing value (printed to `error`).
struct CommandLineOutcome {
  std::optional<int> exitStatus;
  ParsedCommandLine line;
};

// A whole operand or option value as a decimal number of the given type;
// nothing when any of it is not, or the number does not fit.
template <typename Integer>
std::optional<Integer> NumberArgument(std::string_view text) {
  Integer value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Reads argv in the usual form, before anything else runs: long options with
// `--`, short ones with `-`, anywhere among the operands until `--`.
CommandLineOutcome ParseCommandLine(const ProgramInfo& program, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& error);

// One line naming the program, for messages: "dravik13: " + text.
void Complain(const ProgramInfo& program, std::string_view text, std::ostream& error);

}  // namespace dravik13::apps
