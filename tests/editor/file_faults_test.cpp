// Failures of the file system during save, exit and the screen dump: the
// picture stays, the old file stays whole, and the prompt line names the
// failure.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/editor/editor_session.h"

namespace dravik13::editor {
namespace {

using testing::EditorSession;
using testing::UniformPicture16;

const std::string kEmpty16 = UniformPicture16(" 0 \r\n");
const std::string kFilled25 = UniformPicture16(" 25 \r\n");

struct Fault {
  const char* name;
  std::optional<uint64_t> diskSpace;
  uint8_t function;  // 0: none
  platform::DosError error;
  const char* failure;
};

std::ostream& operator<<(std::ostream& out, const Fault& fault) { return out << fault.name; }

// The faults every file written meets.
const std::vector<Fault> kWriteFaults{
    {"DiskFull", 100, 0, platform::DosError::kNone, "Disk full"},
    {"DiskFullAtOnce", 0, 0, platform::DosError::kNone, "Disk full"},
    {"WriteFault", {}, 0x40, platform::DosError::kWriteFault, "Write fault"},
    {"CloseFault", {}, 0x3E, platform::DosError::kWriteFault, "Write fault"},
};

// A dump over an earlier one is DOS's rewrite of that file: a create over it,
// the new bytes put in its place at the close.
std::vector<Fault> RewriteFaults() {
  std::vector<Fault> faults = kWriteFaults;
  faults.push_back(
      {"RewriteRefused", {}, 0x3C, platform::DosError::kAccessDenied, "Permission denied"});
  return faults;
}

// The picture files are also flushed (a commit request) before they count as
// written. An existing picture is rewritten rather than renamed over, so a
// refused rename only matters for a new name (below).
std::vector<Fault> PictureFaults() {
  std::vector<Fault> faults = RewriteFaults();
  // The folder takes no new file: the scratch copy is refused.
  faults.push_back(
      {"CreateRefused", {}, 0x5A, platform::DosError::kAccessDenied, "Permission denied"});
  faults.push_back({"CommitFault", {}, 0x68, platform::DosError::kWriteFault, "Write fault"});
  return faults;
}

class FileFaults : public EditorSession, public ::testing::WithParamInterface<Fault> {
 protected:
  void Inject() {
    Check([&] {
      if (GetParam().diskSpace) faults().diskSpace = GetParam().diskSpace;
      if (GetParam().function) faults().failing[GetParam().function] = GetParam().error;
    });
  }
  void Lift() {
    Check([&] { faults() = {}; });
  }
  void ExpectFailureShown(const std::string& file) {
    Check([&, file] {
      std::string line = file + ": " + GetParam().failure;
      line.resize(40, ' ');
      EXPECT_TRUE(ShowsText(0, 328, line)) << line;
      EXPECT_EQ(Cell(0, 0), 25);
      EXPECT_EQ(Cell(15, 15), 25);
      EXPECT_EQ(state().GridWidth, 16);
    });
  }
};

TEST_P(FileFaults, SaveLeavesTheOldFileAndThePicture) {
  WriteFile("cat.gfx", kEmpty16);
  Key('f');
  Inject();
  Type(
      "s"
      "cat\r"
      "y");
  ExpectFailureShown("cat.gfx");
  Check([&] {
    EXPECT_EQ(ReadFile("cat.gfx"), kEmpty16);
    EXPECT_EQ(FilesInWork(), std::vector<std::string>{"cat.gfx"});
  });
  Lift();
  Type(
      "s"
      "cat\r"
      "y");
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  EXPECT_EQ(ReadFile("cat.gfx"), kFilled25);
  EXPECT_EQ(FilesInWork(), (std::vector<std::string>{"cat.gfx", "temp.gfx"}));
}

// The exit keeps the picture in a rescue copy, names it on standard output
// and leaves; "temp.gfx" stays as it was and no scratch file is left.
TEST_P(FileFaults, ExitThatCannotWriteTempGfxLeavesARescueCopy) {
  WriteFile("temp.gfx", kEmpty16);
  Key('f');
  Inject();
  Key('q');
  std::string out;
  const int status = RunCapturingOutput(out);
  ASSERT_EQ(status, platform::kExitNormal);
  EXPECT_EQ(ReadFile("temp.gfx"), kEmpty16);
  EXPECT_EQ(FilesInWork(), std::vector<std::string>{"temp.gfx"});
  const std::vector<std::string> copies = RescueCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(copies[0].starts_with("temp-") && copies[0].ends_with(".gfx")) << copies[0];
  std::ifstream in(rescueFolder() / copies[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kFilled25);
  // A fault on every write reaches standard output too.
  if (GetParam().function != 0x40) {
    EXPECT_EQ(out, "temp.gfx was not written (" + std::string(GetParam().failure) +
                       "); the picture is kept in " + (rescueFolder() / copies[0]).string() + "\n");
  }
  EXPECT_EQ(TextRow(11), std::string(22, ' ') + "Thank you for using Dravik 13 v2.5");
}

// Where the rescue copy cannot be made either, the editor says so and goes
// on, so the picture can be saved elsewhere; the next exit leaves all the same.
TEST_P(FileFaults, ExitWithNoRescueCopyKeepsTheEditorRunningOnce) {
  config().rescueFolder = work() / "temp.gfx" / "rescue";  // under a file: never a folder
  WriteFile("temp.gfx", kEmpty16);
  Key('f');
  Inject();
  Key('q');
  ExpectFailureShown("temp.gfx");
  Check([&] {
    EXPECT_TRUE(ShowsText(0, 366, "No rescue copy: q leaves unsaved"));
    EXPECT_EQ(ReadFile("temp.gfx"), kEmpty16);
    EXPECT_EQ(FilesInWork(), std::vector<std::string>{"temp.gfx"});
  });
  Lift();
  Type(
      "s"
      "cat\r");
  Inject();
  Key('q');
  std::string out;
  const int status = RunCapturingOutput(out);
  ASSERT_EQ(status, platform::kExitNormal);
  EXPECT_EQ(ReadFile("temp.gfx"), kEmpty16);
  EXPECT_EQ(ReadFile("cat.gfx"), kFilled25);
  EXPECT_EQ(FilesInWork(), (std::vector<std::string>{"cat.gfx", "temp.gfx"}));
  if (GetParam().function != 0x40) {
    EXPECT_NE(out.find("nor a rescue copy"), std::string::npos) << out;
    EXPECT_NE(out.find("left without saving"), std::string::npos) << out;
  }
}

TEST_F(EditorSession, ASaveUnderANewNameWhoseRenameIsRefusedLeavesNoFile) {
  Key('f');
  Check([&] { faults().failing[0x56] = platform::DosError::kAccessDenied; });
  Type(
      "s"
      "dog\r");
  Check([&] {
    std::string line = "dog.gfx: Permission denied";
    line.resize(40, ' ');
    EXPECT_TRUE(ShowsText(0, 328, line)) << line;
    EXPECT_EQ(Cell(0, 0), 25);
    EXPECT_TRUE(FilesInWork().empty());
    faults() = {};
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  EXPECT_EQ(FilesInWork(), std::vector<std::string>{"temp.gfx"});
}

// The old picture never leaves its name: it is rewritten in place of a rename,
// so a save over it works even where renames are refused.
TEST_F(EditorSession, ASaveOverAnExistingPictureNeedsNoRename) {
  WriteFile("cat.gfx", kEmpty16);
  Key('f');
  Check([&] { faults().failing[0x56] = platform::DosError::kAccessDenied; });
  Type(
      "s"
      "cat\r"
      "y");
  Check([&] {
    EXPECT_EQ(ReadFile("cat.gfx"), kFilled25);
    EXPECT_EQ(FilesInWork(), std::vector<std::string>{"cat.gfx"});
    faults() = {};
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

class DumpFaults : public FileFaults {};

// A refused close (a request that does nothing) keeps the file open, and with
// it the copy DOS writes a rewrite into, until DOS itself ends.
TEST_P(DumpFaults, ScreenDumpLeavesTheOldDumpAndThePicture) {
  const std::string oldDump = "BM an earlier dump";
  const bool closeRefused = GetParam().function == 0x3E;
  WriteFile("Dravik13.bmp", oldDump);
  Key('f');
  Inject();
  Key('d');
  ExpectFailureShown("Dravik13.bmp");
  Check([&] {
    EXPECT_EQ(ReadFile("Dravik13.bmp"), oldDump);
    if (!closeRefused) {
      EXPECT_EQ(FilesInWork(), std::vector<std::string>{"Dravik13.bmp"});
    }
  });
  Lift();
  Key('d');
  Check([&] {
    EXPECT_NE(ReadFile("Dravik13.bmp"), oldDump);
    if (!closeRefused) {
      EXPECT_EQ(FilesInWork(), std::vector<std::string>{"Dravik13.bmp"});
    }
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

INSTANTIATE_TEST_SUITE_P(Faults, FileFaults, ::testing::ValuesIn(PictureFaults()),
                         [](const auto& param) { return std::string(param.param.name); });
INSTANTIATE_TEST_SUITE_P(Faults, DumpFaults, ::testing::ValuesIn(RewriteFaults()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(EditorSession, QuitRequestDuringAFailedExitIsAnsweredOnce) {
  config().rescueFolder.clear();
  Key('f');
  Check([&] { faults().diskSpace = 0; });
  Then([](platform::Machine& m) { m.RequestQuit(); });
  Wait(5);
  Check([&] {
    EXPECT_FALSE(machine().QuitRequested());
    EXPECT_EQ(Cell(3, 3), 25);
    EXPECT_FALSE(Exists("temp.gfx"));
  });
  Check([&] { faults() = {}; });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  EXPECT_EQ(ReadFile("temp.gfx"), kFilled25);
}

}  // namespace
}  // namespace dravik13::editor
