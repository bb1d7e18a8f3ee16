// The options every program takes in the usual form, read before anything
// else runs.
#include "apps/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace dravik13::apps {
namespace {

// One option of each shape: both names with a value, a long name only (short 0), a short name
// only, and a switch with both names. An empty value name makes a switch, so -q and -k take no
// value while --mode and --export need one.
const ProgramInfo kProgram{
    .name = "prog",
    .operands = "[FILE]",
    .summary = "Does a thing.",
    .details = "More about it.\n",
    .environment = "  PROG_COLOUR       the colour\n",
    .exitStatus = "Exit status: 0 always.\n",
    .options = {{'m', "mode", "MODE", "the mode"},
                {0, "export", "FILE", "write FILE"},
                {'q', "", "", "quietly"},
                {'k', "keep", "", "keep it"}},
};

// An empty status means the program should go on and use the parsed line; a number means it should
// exit with that status.
struct Parsed {
  std::optional<int> status;
  ParsedCommandLine line;
  std::string out, error;
};

// Runs the parser as main would, with the program name put in front, so the cases list only what
// follows it. The argv pointers reach into the strings of arguments, which must therefore not
// change after the loop. The closing null is not part of the count passed on.
Parsed Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "prog");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  std::ostringstream out, error;
  CommandLineOutcome outcome =
      ParseCommandLine(kProgram, int(arguments.size()), argv.data(), out, error);
  return {outcome.exitStatus, std::move(outcome.line), out.str(), error.str()};
}

// Compared whole, so spacing and order count too. The -h and -V rows and the DRAVIK13_ lines are
// not in kProgram: the parser adds them after the program's own.
TEST(CommandLine, HelpListsEveryOptionAndTheDetails) {
  for (const char* spelling : {"--help", "-h"}) {
    const Parsed run = Parse({spelling});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.out,
              "Usage: prog [OPTION]... [FILE]\n"
              "Does a thing.\n"
              "\n"
              "Options:\n"
              "  -m, --mode MODE    the mode\n"
              "      --export FILE  write FILE\n"
              "  -q                 quietly\n"
              "  -k, --keep         keep it\n"
              "  -h, --help         show this help and exit\n"
              "  -V, --version      show the version and exit\n"
              "\n"
              "More about it.\n"
              "\n"
              "Environment:\n"
              "  PROG_COLOUR       the colour\n"
              "  DRAVIK13_HOST     window (the default when there is a display) or headless\n"
              "  DRAVIK13_SCRIPT   the headless run's script of keys and mouse moves\n"
              "  DRAVIK13_SCALE    the window's enlargement\n"
              "  DRAVIK13_RECORD   a file to write the window session's input to, as a script\n"
              "\n"
              "Exit status: 0 always.\n"
              "See prog(1).\n");
  }
}

TEST(CommandLine, VersionNamesTheProgramAndTheRelease) {
  for (const char* spelling : {"--version", "-V"}) {
    const Parsed run = Parse({spelling});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "prog (Dravik 13) " D13_VERSION "\n");
  }
}

// An operand or a switch in front does not stop either one from taking effect. With both given,
// the first decides: --version --help prints the version, --help --version the usage.
TEST(CommandLine, HelpAndVersionWinWhereverTheyStand) {
  EXPECT_EQ(Parse({"cat.gfx", "--help"}).status, 0);
  EXPECT_EQ(Parse({"-k", "--version", "--help"}).out, "prog (Dravik 13) " D13_VERSION "\n");
  EXPECT_NE(Parse({"--help", "--version"}).out.find("Usage: prog"), std::string::npos);
}

// The complaint names only the option at fault: --frob=1 is reported without its value, and in -kz
// the k is accepted and only -z is named.
TEST(CommandLine, ComplaintsAreOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  } cases[] = {
      {{"--frob"}, "prog: unknown option '--frob' (see prog --help)\n"},
      {{"--frob=1"}, "prog: unknown option '--frob' (see prog --help)\n"},
      {{"-z"}, "prog: unknown option '-z' (see prog --help)\n"},
      {{"-kz"}, "prog: unknown option '-z' (see prog --help)\n"},
      {{"--export"}, "prog: option '--export' needs a value (see prog --help)\n"},
      {{"cat", "-m"}, "prog: option '-m' needs a value (see prog --help)\n"},
      {{"--keep=yes"}, "prog: option '--keep' takes no value (see prog --help)\n"},
      {{"--help=yes"}, "prog: option '--help' takes no value (see prog --help)\n"},
      // A complaint before --help: the command line as a whole is wrong.
      {{"--frob", "--help"}, "prog: unknown option '--frob' (see prog --help)\n"},
  };
  for (const Case& c : cases) {
    const Parsed run = Parse(c.arguments);
    EXPECT_EQ(run.status, 2) << c.line;
    EXPECT_EQ(run.error, c.line);
    EXPECT_EQ(run.out, "");
  }
}

// In -kmfast, k is a switch and m takes the rest of the word, fast, as its value. A value may look
// like an option (-m --keep) or hold an equals sign, --mode= gives an empty value rather than a
// missing one, and of two values the later counts.
TEST(CommandLine, ValuesComeInEveryUsualSpelling) {
  struct Case {
    std::vector<std::string> arguments;
    const char* option;
    const char* value;
  } cases[] = {
      {{"--mode", "fast"}, "mode", "fast"},
      {{"--mode=fast"}, "mode", "fast"},
      {{"--mode="}, "mode", ""},
      {{"-m", "fast"}, "mode", "fast"},
      {{"-mfast"}, "mode", "fast"},
      {{"-kmfast"}, "mode", "fast"},
      {{"-m", "--keep"}, "mode", "--keep"},
      {{"--export", "a=b.png"}, "export", "a=b.png"},
      {{"--mode=slow", "-m", "fast"}, "mode", "fast"},
  };
  for (const Case& c : cases) {
    const Parsed run = Parse(c.arguments);
    // Stops the whole test here, since after a complaint there is no parsed line worth checking.
    ASSERT_EQ(run.status, std::nullopt) << run.error;
    // The lookup goes by the long name even where the argument was spelled -m.
    EXPECT_EQ(run.line.Value(c.option), c.value) << c.arguments.front();
    EXPECT_TRUE(run.line.operands.empty());
  }
}

// A lone - is an operand. The -- is dropped and makes everything after it an operand, so the
// --help behind it prints nothing and the run goes on.
TEST(CommandLine, SwitchesAndOperandsKeepTheirOrder) {
  const Parsed run = Parse({"one", "-qk", "two", "-", "--", "--help", "-q"});
  ASSERT_EQ(run.status, std::nullopt) << run.error;
  EXPECT_EQ(run.line.operands, (std::vector<std::string>{"one", "two", "-", "--help", "-q"}));
  // This option has no long name, so its letter is the key.
  EXPECT_TRUE(run.line.Has("q"));
  EXPECT_TRUE(run.line.Has("keep"));
  EXPECT_FALSE(run.line.Has("mode"));
  EXPECT_EQ(run.line.Value("mode"), std::nullopt);
  // The -qk counts as two options; the -q after -- adds none.
  EXPECT_EQ(run.line.options.size(), 2u);
}

TEST(CommandLine, NoArgumentsAtAll) {
  EXPECT_EQ(Parse({}).status, std::nullopt);
  std::ostringstream out, error;
  // Unlike the call above, which still passes the program name, this has a count of 0 and no argv
  // at all, so the parser must not read argv[0] unchecked.
  const CommandLineOutcome outcome = ParseCommandLine(kProgram, 0, nullptr, out, error);
  EXPECT_EQ(outcome.exitStatus, std::nullopt);
  EXPECT_TRUE(outcome.line.operands.empty());
}

}  // namespace
}  // namespace dravik13::apps
