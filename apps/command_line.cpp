/*
 * Turns argv into the options and operands of a program that a ProgramInfo describes, and prints
 * its help, version and complaints. ParseCommandLine builds a Parser over copies of the arguments
 * and the option table, and Run walks them from left to right. The cursor next_ is shared: Run
 * moves it past each argument, and the option takers move it again when a value is an argument of
 * its own. What is recorded gathers in one ParsedCommandLine, which leaves the parser only when
 * nothing was refused and neither help nor version was asked for.
 */
#include "apps/command_line.h"

#include <algorithm>
#include <ostream>

namespace dravik13::apps {
namespace {

constexpr int kUsageStatus = 2;

const Option kHelp{'h', "help", "", "show this help and exit"};
const Option kVersion{'V', "version", "", "show the version and exit"};

// The variables the launcher reads for every program.
constexpr std::string_view kHostEnvironment =
    "  DRAVIK13_HOST     window (the default when there is a display) or headless\n"
    "  DRAVIK13_SCRIPT   the headless run's script of keys and mouse moves\n"
    "  DRAVIK13_SCALE    the window's enlargement\n"
    "  DRAVIK13_RECORD   a file to write the window session's input to, as a script\n";

std::string_view KeyOf(const Option& option) {
  // The one-letter view points into the option itself, so it holds only as long as that option
  // does.
  return option.longName.empty() ? std::string_view(&option.shortName, 1) : option.longName;
}

// "-x, --name VALUE" as the help lists it.
std::string Spelling(const Option& option) {
  // An option without a short name gets four blanks in place of "-x, ", so the long names stand in
  // one column.
  std::string text = option.shortName ? std::string("-") + option.shortName : "  ";
  if (!option.longName.empty())
    text += std::string(option.shortName ? ", " : "  ") + "--" + std::string(option.longName);
  if (!option.valueName.empty()) text += " " + std::string(option.valueName);
  return text;
}

void PrintHelp(const ProgramInfo& program, std::ostream& out) {
  out << "Usage: " << program.name << " [OPTION]...";
  if (!program.operands.empty()) out << ' ' << program.operands;
  out << '\n' << program.summary << "\n\nOptions:\n";
  std::vector<const Option*> all;
  for (const Option& option : program.options) all.push_back(&option);
  all.push_back(&kHelp);
  all.push_back(&kVersion);
  // The widest spelling sets the column of the help texts: if "-V, --version" with its 13
  // characters is the widest, "-h, --help" with 10 gets 13 - 10 + 2 = 5 blanks after it.
  size_t width = 0;
  for (const Option* option : all) width = std::max(width, Spelling(*option).size());
  for (const Option* option : all) {
    const std::string spelling = Spelling(*option);
    out << "  " << spelling << std::string(width - spelling.size() + 2, ' ') << option->help
        << '\n';
  }
  if (!program.details.empty()) out << '\n' << program.details;
  out << "\nEnvironment:\n"
      << program.environment << kHostEnvironment << '\n'
      << program.exitStatus << "See " << program.name << "(1).\n";
}

void PrintVersion(const ProgramInfo& program, std::ostream& out) {
  out << program.name << " (Dravik 13) " << D13_VERSION << '\n';
}

class Parser {
 public:
  Parser(const ProgramInfo& program, int argc, const char* const* argv, std::ostream& error)
      : program_(program),
        arguments_(argv + std::min(argc, 1), argv + std::max(argc, 0)),
        error_(error) {
    // FindLong and FindShort hand out pointers into this vector, so it must be complete before Run
    // and not grow afterwards.
    options_ = program.options;
    options_.push_back(kHelp);
    options_.push_back(kVersion);
  }

  // False once a complaint has been made.
  bool Run() {
    bool optionsEnded = false;
    for (next_ = 0; next_ < arguments_.size();) {
      const std::string argument = arguments_[next_++];
      // The first test makes even a second -- an operand. Before any --, an argument such as -5 is
      // read as a short option, not as a number.
      if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
        line_.operands.push_back(argument);
      } else if (argument == "--") {
        optionsEnded = true;
      } else if (argument[1] == '-') {
        if (!TakeLong(argument.substr(2))) return false;
      } else if (!TakeShortGroup(argument.substr(1))) {
        return false;
      }
    }
    return true;
  }

  ParsedCommandLine& line() { return line_; }

 private:
  bool TakeLong(const std::string& text) {
    // Only the first = splits, so --name=a=b carries the value a=b; without one the whole text is
    // the name.
    const size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    const Option* option = FindLong(name);
    if (!option) return Refuse("unknown option '--" + name + "'");
    if (option->valueName.empty()) {
      if (equals != std::string::npos) return Refuse("option '--" + name + "' takes no value");
      return Record(*option, "");
    }
    if (equals != std::string::npos) return Record(*option, text.substr(equals + 1));
    // Run has already moved next_ past the option, so it stands at the following argument, which
    // is taken as the value whatever it looks like, even --help.
    if (next_ == arguments_.size()) return Refuse("option '--" + name + "' needs a value");
    return Record(*option, arguments_[next_++]);
  }

  bool TakeShortGroup(const std::string& group) {
    for (size_t i = 0; i < group.size(); ++i) {
      const Option* option = FindShort(group[i]);
      if (!option) return Refuse(std::string("unknown option '-") + group[i] + "'");
      if (option->valueName.empty()) {
        Record(*option, "");
        continue;
      }
      // A value ends the group: if a is a switch and x takes a value, -axb records a, then x with
      // the value b.
      if (i + 1 < group.size()) return Record(*option, group.substr(i + 1));
      if (next_ == arguments_.size())
        return Refuse(std::string("option '-") + group[i] + "' needs a value");
      return Record(*option, arguments_[next_++]);
    }
    return true;
  }

  const Option* FindLong(std::string_view name) const {
    for (const Option& option : options_)
      if (!option.longName.empty() && option.longName == name) return &option;
    return nullptr;
  }

  const Option* FindShort(char name) const {
    for (const Option& option : options_)
      if (option.shortName && option.shortName == name) return &option;
    return nullptr;
  }

  bool Record(const Option& option, std::string value) {
    line_.options.emplace_back(std::string(KeyOf(option)), std::move(value));
    return true;
  }

  bool Refuse(const std::string& text) {
    Complain(program_, text + " (see " + std::string(program_.name) + " --help)", error_);
    return false;
  }

  const ProgramInfo& program_;
  std::vector<std::string> arguments_;
  std::vector<Option> options_;
  size_t next_ = 0;
  ParsedCommandLine line_;
  std::ostream& error_;
};

}  // namespace

// A switch is recorded with an empty value, which is still a value, so it counts as given.
bool ParsedCommandLine::Has(std::string_view option) const { return Value(option).has_value(); }

std::optional<std::string> ParsedCommandLine::Value(std::string_view option) const {
  for (auto given = options.rbegin(); given != options.rend(); ++given)
    if (given->first == option) return given->second;
  return std::nullopt;
}

CommandLineOutcome ParseCommandLine(const ProgramInfo& program, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& error) {
  Parser parser(program, argc, argv, error);
  // The whole line is parsed before help is looked for, so --help beside an unknown option still
  // ends with status 2.
  if (!parser.Run()) return {kUsageStatus, {}};
  ParsedCommandLine& line = parser.line();
  // The first of --help and --version given wins, as it would end the run
  // if options were acted on in order.
  for (const auto& [name, value] : line.options) {
    if (name == kHelp.longName) {
      PrintHelp(program, out);
      return {0, {}};
    }
    if (name == kVersion.longName) {
      PrintVersion(program, out);
      return {0, {}};
    }
  }
  return {std::nullopt, std::move(line)};
}

void Complain(const ProgramInfo& program, std::string_view text, std::ostream& error) {
  error << program.name << ": " << text << '\n';
}

}  // namespace dravik13::apps
