// The picture is never lost on the way out or in: links, files of the user's
// beside the editor's scratch files, read-only files, quit requests during a
// slow save, and names that are no files at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "tests/editor/editor_session.h"

namespace dravik13::editor {
namespace {

namespace fs = std::filesystem;
using testing::EditorSession;
using testing::UniformPicture16;

const std::string kEmpty16 = UniformPicture16(" 0 \r\n");
const std::string kFilled25 = UniformPicture16(" 25 \r\n");

// The file the writer makes of a 40 by 40 grid of one colour.
std::string Uniform40(int colour) {
  std::string file = "Dravik version 2.5\r\n 40  40 \r\n";
  for (int c = 0; c <= 40; ++c)
    for (int r = 0; r <= 40; ++r)
      file += " " + std::to_string(c < 40 && r < 40 ? colour : 0) + " \r\n";
  return file;
}

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Saves, the exit and screen dumps over an earlier one, beside files and
// folders named as the scratch files of earlier versions were.
TEST_F(EditorSession, FilesAndFoldersUnderTheOldScratchNamesAreNeverTouched) {
  const std::vector<std::string> users{"D13DUMP.$$$", "D13DUMP.OLD", "D13SAVE.$$$"};
  for (const std::string& name : users) WriteFile(name, "the user's own " + name);
  fs::create_directories(work() / "D13SAVE2.$$$");
  fs::create_directories(work() / "D13DUMP2.$$$");
  Key('f');
  Type(
      "s"
      "cat\r");
  Key('d');
  Key('t');
  Type(
      "s"
      "cat\r"
      "y");
  Key('d');
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  for (const std::string& name : users) EXPECT_EQ(ReadFile(name), "the user's own " + name);
  EXPECT_TRUE(fs::is_directory(work() / "D13SAVE2.$$$"));
  EXPECT_TRUE(fs::is_directory(work() / "D13DUMP2.$$$"));
  EXPECT_NE(ReadFile("cat.gfx"), kFilled25);
  EXPECT_EQ(ReadFile("temp.gfx"), ReadFile("cat.gfx"));
  EXPECT_EQ(FilesInWork(),
            (std::vector<std::string>{"D13DUMP.$$$", "D13DUMP.OLD", "D13DUMP2.$$$", "D13SAVE.$$$",
                                      "D13SAVE2.$$$", "Dravik13.bmp", "cat.gfx", "temp.gfx"}));
}

// temp.gfx is a link into another folder. With room for the picture the
// link's target takes it and the link stays; with room for only part of it
// (the disk fills after N bytes) the target stays whole and the picture goes
// to a rescue copy.
class LinkedTempGfx : public EditorSession {
 protected:
  LinkedTempGfx() : user(work().parent_path() / "pictures/user.gfx") {
    fs::create_directories(user.parent_path());
    std::ofstream(user, std::ios::binary) << Uniform40(3);
    fs::create_symlink(user, work() / "temp.gfx");
  }
  const fs::path user;
};

TEST_F(LinkedTempGfx, IsReplacedThroughTheLink) {
  Key('f');
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
  EXPECT_TRUE(fs::is_symlink(work() / "temp.gfx"));
  EXPECT_EQ(ReadHostFile(user), Uniform40(25));
  EXPECT_EQ(FilesIn(user.parent_path()), std::vector<std::string>{"user.gfx"});
  EXPECT_TRUE(RescueCopies().empty());
}

TEST_F(LinkedTempGfx, OnANearlyFullDiskStaysWhole) {
  Key('f');
  // Room for the scratch copy and a part of the rewrite.
  Check([&] { faults().diskSpace = Uniform40(25).size() + 4000; });
  Key('q');
  std::string out;
  const int status = RunCapturingOutput(out);
  ASSERT_EQ(status, platform::kExitNormal);
  EXPECT_TRUE(fs::is_symlink(work() / "temp.gfx"));
  EXPECT_EQ(ReadHostFile(user), Uniform40(3));
  EXPECT_EQ(FilesIn(user.parent_path()), std::vector<std::string>{"user.gfx"});
  EXPECT_EQ(FilesInWork(), std::vector<std::string>{"temp.gfx"});
  ASSERT_EQ(RescueCopies().size(), 1u);
  EXPECT_EQ(ReadHostFile(rescueFolder() / RescueCopies()[0]), Uniform40(25));
  EXPECT_TRUE(out.starts_with("temp.gfx was not written (Disk full); the picture is kept in "))
      << out;
}

TEST_F(EditorSession, AReadOnlyTempGfxLeavesARescueCopy) {
  WriteFile("temp.gfx", kEmpty16);
  fs::permissions(work() / "temp.gfx", fs::perms::owner_read | fs::perms::group_read);
  Key('f');
  Key('q');
  std::string out;
  const int status = RunCapturingOutput(out);
  ASSERT_EQ(status, platform::kExitNormal);
  EXPECT_EQ(ReadFile("temp.gfx"), kEmpty16);
  EXPECT_EQ(FilesInWork(), std::vector<std::string>{"temp.gfx"});
  ASSERT_EQ(RescueCopies().size(), 1u);
  EXPECT_EQ(ReadHostFile(rescueFolder() / RescueCopies()[0]), kFilled25);
  EXPECT_NE(out.find("(Permission denied); the picture is kept in " + rescueFolder().string()),
            std::string::npos)
      << out;
}

class SignalsDuringASave : public EditorSession {
 protected:
  SignalsDuringASave() { platform::InstallQuitSignalHandlers(); }
  ~SignalsDuringASave() override {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
  }
  // The save of cat.gfx meets `signals` SIGTERMs while its first write is
  // slowly on its way.
  void SaveWhileSignalled(int signals) {
    WriteFile("temp.gfx", kEmpty16);
    Key('f');
    Check([this, signals] {
      faults().duringWrite = [signals, sent = false]() mutable {
        if (sent) return;
        sent = true;
        for (int i = 0; i < signals; ++i) std::raise(SIGTERM);
      };
    });
    Type(
        "s"
        "cat\r");
  }
};

// Both arrive before the program could answer either: one request, and the
// program leaves the way "q" does, once the save is done.
TEST_F(SignalsDuringASave, TwoQuitRequestsDuringASlowSaveCountAsOne) {
  SaveWhileSignalled(2);
  ASSERT_EQ(Run(), platform::kExitNormal);
  EXPECT_EQ(ReadFile("cat.gfx"), kFilled25);
  EXPECT_EQ(ReadFile("temp.gfx"), kFilled25);
  EXPECT_EQ(FilesInWork(), (std::vector<std::string>{"cat.gfx", "temp.gfx"}));
}

#if GTEST_HAS_DEATH_TEST  // a process of its own, which the web has not
// A third ends the process from the signal handler, in the middle of the
// save: the scratch file being written goes with it, the old files stay.
TEST_F(SignalsDuringASave, AThirdQuitRequestEndsTheRunAndLeavesNoScratchFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SaveWhileSignalled(3);
  EXPECT_EXIT(Run(), ::testing::ExitedWithCode(platform::kExitHost), "not answering");
  EXPECT_EQ(FilesInWork(), std::vector<std::string>{"temp.gfx"});
  EXPECT_EQ(ReadFile("temp.gfx"), kEmpty16);
}
#endif

struct SpecialFile {
  const char* name;
  const char* script;  // what opens it
  const char* file;
};

std::ostream& operator<<(std::ostream& out, const SpecialFile& file) { return out << file.name; }

class NotAFile : public EditorSession, public ::testing::WithParamInterface<SpecialFile> {};

// A FIFO would hold the open for ever: each reader says "not a file" at once.
TEST_P(NotAFile, AFifoIsRefusedWithoutWaiting) {
  WriteFile("temp.gfx", kFilled25);
  ASSERT_EQ(::mkfifo((work() / GetParam().file).c_str(), 0644), 0);
  Type(GetParam().script);
  Check([&] {
    std::string line = std::string(GetParam().file) + ": not a file";
    line.resize(40, ' ');
    EXPECT_TRUE(ShowsText(0, 328, line)) << line;
    EXPECT_EQ(Cell(2, 2), 25);
  });
  Key('q');
  ASSERT_EQ(Run(), platform::kExitNormal);
}

const SpecialFile kSpecialFiles[] = {
    {"Picture",
     "l"
     "fifo\r",
     "fifo.gfx"},
    {"PictureToSave",
     "s"
     "fifo\r",
     "fifo.gfx"},
    {"Palette",
     "p"
     "fifo\r",
     "fifo.pal"},
};
INSTANTIATE_TEST_SUITE_P(Readers, NotAFile, ::testing::ValuesIn(kSpecialFiles),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(EditorSession, AFifoAsTheStartFileEndsTheProgramWithOneLine) {
  ASSERT_EQ(::mkfifo((work() / "temp.gfx").c_str(), 0644), 0);
  Key('q');
  EXPECT_EQ(Run(), platform::kExitFatal);
  EXPECT_EQ(TextRow(0), "temp.gfx: not a file");
}

}  // namespace
}  // namespace dravik13::editor
