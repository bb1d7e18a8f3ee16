// Finding and loading the window module; the module itself is tested through
// the window tests, with the programs that load it.
#include "platform/hosts/window_module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/scratch_tag.h"

namespace dravik13::platform {
namespace {

namespace fs = std::filesystem;

// Returns the message of the failure, or "(loaded)" when nothing was thrown, so a test can compare
// text in both cases. An exception of another type passes through and fails the test.
std::string LoadFailure(const std::vector<fs::path>& candidates) {
  try {
    LoadWindowModule(candidates);
  } catch (const std::runtime_error& failure) {
    return failure.what();
  }
  return "(loaded)";
}

TEST(WindowModuleTest, IsLookedForBesideTheInstalledProgramFirst) {
  const fs::path program = fs::read_symlink("/proc/self/exe");
  // Goes up from the program's directory to its parent: /opt/x/bin/prog looks in
  // /opt/x/lib/dravik13.
  const fs::path installed =
      program.parent_path().parent_path() / "lib/dravik13/dravik13-window.so";
  EXPECT_EQ(WindowModuleCandidates("/build/dravik13-window.so"),
            (std::vector<fs::path>{installed, "/build/dravik13-window.so", "dravik13-window.so"}));
  // An empty build path adds no entry, so no empty path ends up among the candidates.
  EXPECT_EQ(WindowModuleCandidates(""), (std::vector<fs::path>{installed, "dravik13-window.so"}));
}

TEST(WindowModuleTest, NoModuleAnywhereNamesEveryPlaceLookedAt) {
  // Neither path exists, so the search runs to its end and the message lists both in the order
  // given.
  std::string failure = LoadFailure({"/nowhere/a/dravik13-window.so", "/nowhere/b.so"});
  EXPECT_NE(failure.find("dravik13-window.so is not installed"), std::string::npos) << failure;
  EXPECT_NE(failure.find("/nowhere/a/dravik13-window.so, /nowhere/b.so"), std::string::npos)
      << failure;
}

TEST(WindowModuleTest, AFileThatIsNoModuleIsRefusedWithTheLoadersReason) {
  const fs::path file = fs::temp_directory_path() /
                        ("dravik13-not-a-module-" + testing_support::ScratchTag() + ".so");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // loader opens the file.
  std::ofstream(file) << "not a shared object\n";
  // The missing first candidate is passed over; the message must be about the file that exists but
  // cannot be loaded.
  std::string failure = LoadFailure({"/nowhere/dravik13-window.so", file});
  fs::remove(file);
  EXPECT_NE(failure.find("cannot load the window module: " + file.string()), std::string::npos)
      << failure;
}

TEST(WindowModuleTest, AModuleOfAnotherVersionIsRefusedSayingBothVersions) {
  const WindowModuleEntry same{kWindowModuleLayout, nullptr, nullptr, "2.5.0"};
  // Compares addresses: an accepted table is handed back itself, not as a copy.
  EXPECT_EQ(&CheckWindowModule(&same, "m.so", "2.5.0"), &same);

  auto refusal = [](const WindowModuleEntry* table, const char* version) {
    try {
      CheckWindowModule(table, "/lib/m.so", version);
    } catch (const std::runtime_error& failure) {
      return std::string(failure.what());
    }
    return std::string("(accepted)");
  };
  EXPECT_EQ(refusal(&same, "2.6.0"),
            "/lib/m.so is the window module of Dravik 13 2.5.0, and this program is built on "
            "Dravik 13 2.6.0; install the matching version of both");
  // The version here is null, so the layout number has to be checked before the version is read,
  // and the message can name no version. A null table gets the same message.
  const WindowModuleEntry older{kWindowModuleLayout - 1, nullptr, nullptr, nullptr};
  EXPECT_EQ(refusal(&older, "2.5.0"), "/lib/m.so is a window module of another version");
  EXPECT_EQ(refusal(nullptr, "2.5.0"), "/lib/m.so is a window module of another version");
}

}  // namespace
}  // namespace dravik13::platform
