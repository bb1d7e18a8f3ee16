// How dravik13 starts from a command line and from the desktop menu: the
// options answered before the virtual PC exists, a picture named by a path
// opened in its own folder, and the folder of its own that a start in the
// home folder works in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "program_run.h"
#include "screenshot.h"

namespace dravik13::end_to_end {
namespace {

namespace fs = std::filesystem;

// A 3 by 2 picture: the colour of cell (c, r) is 40 + 3c + r.
std::string SmallPicture() {
  std::string text = "Dravik version 2.5\r\n 3  2 \r\n";
  for (int c = 0; c <= 3; ++c)
    for (int r = 0; r <= 2; ++r)
      text += " " + std::to_string(c < 3 && r < 2 ? 40 + 3 * c + r : 0) + " \r\n";
  return text;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The folder's entries but the runner's capture files (.stdout, .stderr).
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    if (!entry.path().filename().string().starts_with(".std"))
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class EditorStartTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) /
            ("editor_start_" + std::to_string(getpid()) + "_" +
             std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "run");
    fs::create_directories(root_ / "art");
    fs::create_directories(root_ / "home");
    std::ofstream(root_ / "art/cat.gfx", std::ios::binary) << SmallPicture();
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(root_);
  }

  // A headless run in `folder` (run/ unless told), with HOME and the user's
  // configuration inside the test's own folder.
  RunResult Run(const std::vector<std::string>& arguments, const std::string& script,
                std::map<std::string, std::string> environment = {}, std::string folder = "") {
    std::ofstream(root_ / "run.script") << script;
    environment.emplace("DRAVIK13_HOST", "headless");
    environment.emplace("DRAVIK13_SCRIPT", (root_ / "run.script").string());
    environment.emplace("HOME", (root_ / "home").string());
    environment.emplace("XDG_CONFIG_HOME", (root_ / "home/.config").string());
    return RunProgram(D13_DRAVIK13, arguments, environment,
                      folder.empty() ? (root_ / "run").string() : folder);
  }

  fs::path root_;
};

TEST_F(EditorStartTest, HelpAndVersionNeedNoDisplayNorHost) {
  const RunResult help = RunProgram(D13_DRAVIK13, {"--help"}, {}, root_.string());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: dravik13 [OPTION]... [FILE[.gfx] | FILE.png]\n", 0), 0u)
      << help.out;
  EXPECT_EQ(help.err, "");
  const RunResult version = RunProgram(D13_DRAVIK13, {"--version"}, {}, root_.string());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "dravik13 (Dravik 13) 2.5\n");
  const RunResult viewer = RunProgram(D13_GFXVIEW, {"--version"}, {}, root_.string());
  EXPECT_EQ(viewer.status, 0);
  EXPECT_EQ(viewer.out, "gfxview (Dravik 13) 2.5\n");
}

TEST_F(EditorStartTest, AnUnknownOptionIsOneLineAndStatusTwo) {
  for (const char* program : {D13_DRAVIK13, D13_GFXVIEW}) {
    const std::string name = fs::path(program).filename().string();
    const RunResult run = RunProgram(program, {"--frob"}, {}, root_.string());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, name + ": unknown option '--frob' (see " + name + " --help)\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(Entries(root_ / "run").empty());
}

// Whatever the spelling, the picture opens and q writes temp.gfx beside it:
// the same picture, nothing in the folder the program was started in.
TEST_F(EditorStartTest, APathOpensThePictureInItsOwnFolder) {
  const std::vector<std::string> spellings = {"../art/cat.gfx", "../art/cat",
                                              (root_ / "art/cat").string(),
                                              (root_ / "art/./cat.gfx").string(), "../art/CAT"};
  for (const std::string& spelling : spellings) {
    fs::remove(root_ / "art/temp.gfx");
    const RunResult run = Run({spelling}, "wait 2\nscreenshot shot.bmp\nkey q\n");
    ASSERT_EQ(run.status, 0) << spelling << ": " << run.err;
    EXPECT_EQ(ReadAll(root_ / "art/temp.gfx"), SmallPicture()) << spelling;
    const Picture shot = ReadBmp24((root_ / "run/shot.bmp").string());
    ASSERT_EQ(shot.width, 640);
    EXPECT_EQ(shot.At(8 * 2 + 4, 8 * 1 + 4),
              shot.At(350 + 8 * (47 / 16) + 4, 1 + 8 * (47 % 16) + 4))
        << "cell (2, 1) shows colour 47";
    EXPECT_EQ(Entries(root_ / "run"), (std::vector<std::string>{"shot.bmp"}));
  }
}

// `dravik13 art` beside a folder art/ means the picture art.gfx.
TEST_F(EditorStartTest, AFolderOfTheSameNameGivesWayToThePicture) {
  std::ofstream(root_ / "art.gfx", std::ios::binary) << SmallPicture();
  const RunResult run = Run({"../art"}, "key q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadAll(root_ / "temp.gfx"), SmallPicture());
}

TEST_F(EditorStartTest, TheScreenDumpGoesBesideThePicture) {
  const RunResult run = Run({"../art/cat.gfx"}, "wait 2\nkey d\nwait 2\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Entries(root_ / "art"),
            (std::vector<std::string>{"Dravik13.bmp", "cat.gfx", "temp.gfx"}));
}

TEST_F(EditorStartTest, AMissingPictureIsToldByItsFullPath) {
  struct Case {
    std::string operand, message;
  } cases[] = {
      {"../art/dog.gfx", (root_ / "art/dog.gfx").string() + ": no such file"},
      {"../art/dog", (root_ / "art/dog").string() + ": no such file (nor " +
                         (root_ / "art/dog.gfx").string() + ")"},
      {"../art", (root_ / "art").string() + ": is a folder, not a picture"},
      {"../nowhere/cat.gfx", (root_ / "nowhere/cat.gfx").string() + ": no such file"},
      {"/dev/zero", "/dev/zero: not a regular file"},
      {"../art/pipe", (root_ / "art/pipe").string() + ": not a regular file"},
  };
  ASSERT_EQ(::mkfifo((root_ / "art/pipe").c_str(), 0600), 0);
  for (const Case& c : cases) {
    const RunResult run = Run({c.operand}, "key q\n");
    EXPECT_EQ(run.status, 1) << c.operand;
    EXPECT_EQ(run.err, "dravik13: " + c.message + "\n");
  }
  const RunResult empty = Run({""}, "key q\n");
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err, "dravik13: an empty name names no picture\n");
  EXPECT_EQ(Entries(root_ / "art"), (std::vector<std::string>{"cat.gfx", "pipe"}));
  EXPECT_TRUE(Entries(root_ / "run").empty());
}

// The editor reads its start file's name in capitals and finds files without
// regard to case: a name it would not reach is refused rather than another
// file opened.
TEST_F(EditorStartTest, ANameTheEditorCannotReachIsRefused) {
  std::ofstream(root_ / "art/CAT.GFX", std::ios::binary) << SmallPicture();
  const RunResult twin = Run({"../art/cat.gfx"}, "key q\n");
  EXPECT_EQ(twin.status, 1);
  EXPECT_EQ(twin.err, "dravik13: " + (root_ / "art/cat.gfx").string() +
                          ": the editor cannot open this name; rename or copy the file\n");
  EXPECT_EQ(Run({"../art/CAT.GFX"}, "key q\n").status, 0);

  const std::string longName = std::string(130, 'a') + ".gfx";
  std::ofstream(root_ / "art" / longName, std::ios::binary) << SmallPicture();
  EXPECT_EQ(Run({"../art/" + longName}, "key q\n").status, 1);
  std::ofstream(root_ / "art/a?b.gfx", std::ios::binary) << SmallPicture();
  EXPECT_EQ(Run({"../art/a?b.gfx"}, "key q\n").status, 1);
}

// The script is a regular file of at most 1 MB: anything else is one line and
// the host's status, before anything is read from it without end or waited on.
TEST_F(EditorStartTest, AScriptThatIsNotASmallRegularFileIsOneLineAndStatusTwo) {
  ASSERT_EQ(::mkfifo((root_ / "fifo.script").c_str(), 0600), 0);
  std::ofstream(root_ / "huge.script") << std::string((1u << 20) + 1, '#');
  std::ofstream(root_ / "full.script") << std::string((1u << 20) - 7, '#') << "\nkey q\n";
  struct Case {
    std::string script, failure;
  } cases[] = {
      {"/dev/zero", "not a regular file"},
      {(root_ / "fifo.script").string(), "not a regular file"},
      {(root_ / "huge.script").string(), "larger than 1048576 bytes"},
      {(root_ / "none.script").string(), "No such file or directory"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunProgram(D13_DRAVIK13, {},
                                     {{"DRAVIK13_HOST", "headless"},
                                      {"DRAVIK13_SCRIPT", c.script},
                                      {"HOME", (root_ / "home").string()}},
                                     (root_ / "run").string());
    EXPECT_EQ(run.status, 2) << c.script;
    EXPECT_EQ(run.err, c.script + ": cannot read the script: " + c.failure + "\n");
  }
  EXPECT_EQ(Run({}, "", {{"DRAVIK13_SCRIPT", (root_ / "full.script").string()}}).status, 0);
}

TEST_F(EditorStartTest, MoreThanOnePictureIsAUsageError) {
  const RunResult run = Run({"../art/cat.gfx", "../art/cat.gfx"}, "key q\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "dravik13: one picture at a time (see dravik13 --help)\n");
}

// A start without a picture elsewhere than the home folder keeps temp.gfx in
// the current folder, as it always has.
TEST_F(EditorStartTest, WithoutAPictureTheCurrentFolderIsUsed) {
  std::ofstream(root_ / "run/temp.gfx", std::ios::binary) << SmallPicture();
  const RunResult run = Run({}, "key q\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadAll(root_ / "run/temp.gfx"), SmallPicture());
  EXPECT_TRUE(Entries(root_ / "home").empty());
}

// The menu starts programs in the home folder: the editor works in a folder of
// its own under the pictures folder, made with the sample palettes, and loads
// one of them from there.
TEST_F(EditorStartTest, AMenuStartWorksInAFolderOfItsOwn) {
  const std::string script = "wait 2\nkey p\ntype grey\\r\nwait 2\nscreenshot " +
                             (root_ / "shot.bmp").string() + "\nkey q\n";
  const RunResult run = Run({}, script, {}, (root_ / "home").string());
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path own = root_ / "home/Pictures/Dravik13";
  EXPECT_EQ(Entries(own), (std::vector<std::string>{"grey.pal", "ramps.pal", "temp.gfx"}));
  EXPECT_EQ(Entries(root_ / "home"), (std::vector<std::string>{"Pictures"}));
  const Picture shot = ReadBmp24((root_ / "shot.bmp").string());
  ASSERT_EQ(shot.width, 640);
  // grey.pal: entry 255 is white, entry 0 black.
  EXPECT_EQ(shot.At(350 + 8 * 15 + 4, 1 + 8 * 15 + 4), 0xFFFFFFu);

  // The second start finds the picture the first one left.
  fs::remove(own / "grey.pal");
  std::ofstream(own / "temp.gfx", std::ios::binary) << SmallPicture();
  ASSERT_EQ(Run({}, "key q\n", {}, (root_ / "home").string()).status, 0);
  EXPECT_EQ(ReadAll(own / "temp.gfx"), SmallPicture());
  EXPECT_EQ(Entries(own), (std::vector<std::string>{"ramps.pal", "temp.gfx"}));
}

TEST_F(EditorStartTest, TheUsersPicturesFolderAndDravik13HomeAreHonoured) {
  fs::create_directories(root_ / "home/.config");
  std::ofstream(root_ / "home/.config/user-dirs.dirs")
      << "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  ASSERT_EQ(Run({}, "key q\n", {}, (root_ / "home").string()).status, 0);
  EXPECT_EQ(Entries(root_ / "home/Bilder/Dravik13"),
            (std::vector<std::string>{"grey.pal", "ramps.pal", "temp.gfx"}));

  // An absolute folder, as the desktop may write it, outside the home folder.
  std::ofstream(root_ / "home/.config/user-dirs.dirs")
      << "XDG_PICTURES_DIR=\"" << (root_ / "shared pictures").string() << "\"\n";
  ASSERT_EQ(Run({}, "key q\n", {}, (root_ / "home").string()).status, 0);
  EXPECT_EQ(Entries(root_ / "shared pictures/Dravik13"),
            (std::vector<std::string>{"grey.pal", "ramps.pal", "temp.gfx"}));

  const fs::path mine = root_ / "mine";
  ASSERT_EQ(Run({}, "key q\n", {{"DRAVIK13_HOME", mine.string()}}).status, 0);
  EXPECT_EQ(Entries(mine), (std::vector<std::string>{"grey.pal", "ramps.pal", "temp.gfx"}));
  EXPECT_TRUE(Entries(root_ / "run").empty());
}

}  // namespace
}  // namespace dravik13::end_to_end
