// A user's whole day with the dravik13 program, run headless on scripts in a
// folder of its own, with drive C a copy of the shipped one: what it leaves is
// read from its files and its screenshots.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/editor/script_session.h"

namespace dravik13::editor {
namespace {

namespace fs = std::filesystem;

using testing::Painted;
using testing::PictureFile;
using testing::ReadAll;
using testing::Shot;

// The file the writer makes of a grid of one colour.
std::string Filled(int width, int height, int colour) {
  std::vector<Painted> cells;
  for (int c = 0; c < width; ++c)
    for (int r = 0; r < height; ++r) cells.push_back({c, r, colour});
  return PictureFile(width, height, cells);
}

class UserDay : public testing::ScriptSession {};

// Clicks the left button on cell (c, r), then takes the pointer off the grid.
std::string PaintCell(int c, int r) {
  return "move " + std::to_string(8 * c + 4) + " " + std::to_string(8 * r + 4) +
         "\npress left\nwait 1\nrelease left\nmove 600 300\nwait 1\n";
}

const std::string kGoodbye = std::string(22, ' ') + "Thank you for using Dravik 13 v2.5\n";

TEST_F(UserDay, FromTheFirstRunToTheNextStart) {
  const std::string script =
      "# The first run: no temp.gfx yet, so the empty 16 by 16 picture.\n"
      "move 600 300\nwait 3\n" +
      Screenshot("first.bmp") + "# Drawing with the pixel tool in colour 25, then in 26.\n" +
      PaintCell(2, 2) + PaintCell(3, 2) + "key ]\n" + PaintCell(4, 4) +
      "# Saving as cat.\n"
      "key s\ntype cat\\r\nwait 2\n" +
      Screenshot("saved.bmp") + "# More drawing; saving over cat asks first.\n" + PaintCell(7, 7) +
      "key s\ntype cat\\r\nwait 2\n" + Screenshot("question.bmp") +
      "key x\nwait 2\nkey n\nwait 2\n" + Screenshot("kept.bmp") +
      "key s\ntype cat\\r\nwait 2\nkey y\nwait 2\n" +
      "# A name that is not there.\n"
      "key l\ntype dog\\r\nwait 2\n" +
      Screenshot("missing.bmp") +
      "# A new picture, then cat loaded back.\n"
      "key n\nwait 1\nkey l\ntype cat\\r\nwait 2\n" +
      Screenshot("loaded.bmp") +
      "# The help viewer, paged with all four keys.\n"
      "key h\nwait 2\n" +
      Screenshot("help.bmp") + "key pgdn\nwait 2\n" + Screenshot("help_pgdn.bmp") +
      "key down\nkey down\nkey down\nwait 2\n" + Screenshot("help_down.bmp") +
      "key up\nwait 1\nkey pgup\nwait 2\n" + Screenshot("help_back.bmp") + "key esc\nwait 2\n" +
      Screenshot("back.bmp") +
      "# A grey scale.\n"
      "key p\ntype grey\\r\nwait 2\n" +
      Screenshot("grey.bmp") +
      "# The grid command: 20 wide, 14 high, and two cells on the new grid.\n"
      "key g\ntype ]]]]\\r\ntype [[\\r\nwait 2\n" +
      PaintCell(0, 0) + PaintCell(19, 13) + Screenshot("grid.bmp") + "key q\n";
  const Result day = Run(script);
  ASSERT_EQ(day.status, 0) << day.err;
  EXPECT_EQ(day.out, kGoodbye);

  const Shot first = ShotOf("first.bmp");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.CellAt(5, 5), first.Entry(0));
  EXPECT_EQ(first.At(128, 64), first.Entry(1));  // the right edge of 16 cells
  EXPECT_EQ(first.At(136, 64), first.Entry(0));

  const std::vector<Painted> firstSave{{2, 2, 25}, {3, 2, 25}, {4, 4, 26}};
  const std::vector<Painted> secondSave{{2, 2, 25}, {3, 2, 25}, {4, 4, 26}, {7, 7, 26}};
  const Shot saved = ShotOf("saved.bmp");
  EXPECT_EQ(saved.CellAt(2, 2), saved.Entry(25));
  EXPECT_EQ(saved.CellAt(4, 4), saved.Entry(26));
  EXPECT_TRUE(saved.BandIsBlank(330, 100, 255));  // the prompt area is cleared

  // The question and the name stay after n; the prompt area holds them.
  const Shot question = ShotOf("question.bmp"), kept = ShotOf("kept.bmp");
  EXPECT_FALSE(question.BandIsBlank(330, 100, 287));
  EXPECT_EQ(kept.Band(330, 100, 287), question.Band(330, 100, 287));

  // The message is drawn over the prompt; the grid is as it was.
  const Shot missing = ShotOf("missing.bmp");
  EXPECT_NE(missing.Band(328, 100, 271), kept.Band(328, 100, 271));
  EXPECT_EQ(missing.CellAt(7, 7), missing.Entry(26));

  const Shot loaded = ShotOf("loaded.bmp");
  for (const Painted& p : secondSave) EXPECT_EQ(loaded.CellAt(p.c, p.r), loaded.Entry(p.colour));
  EXPECT_EQ(loaded.CellAt(5, 5), loaded.Entry(0));

  // Help pages: 26 lines 18 pixels apart; Page Down moves by 25, so the last
  // line of a page is the first of the next.
  const Shot help = ShotOf("help.bmp"), pgdn = ShotOf("help_pgdn.bmp"),
             down = ShotOf("help_down.bmp"), back = ShotOf("help_back.bmp");
  EXPECT_FALSE(help.BandIsBlank(0, 0, 639));
  EXPECT_EQ(pgdn.Band(0), help.Band(450));
  EXPECT_NE(pgdn.Band(0), help.Band(0));
  EXPECT_EQ(down.Band(0), pgdn.Band(3 * 18));  // top 28
  EXPECT_EQ(back.Band(0), help.Band(2 * 18));  // top 27 - 25 = 2
  const Shot afterHelp = ShotOf("back.bmp");
  for (const Painted& p : secondSave)
    EXPECT_EQ(afterHelp.CellAt(p.c, p.r), afterHelp.Entry(p.colour));

  // Grey: entry k is k / 4 of 63, widened to 8 bits on the screen.
  const Shot grey = ShotOf("grey.bmp");
  EXPECT_EQ(grey.Entry(0), 0x000000u);
  EXPECT_EQ(grey.Entry(128), 0x828282u);
  EXPECT_EQ(grey.Entry(255), 0xFFFFFFu);
  EXPECT_EQ(grey.CellAt(4, 4), grey.Entry(26));

  const Shot grid = ShotOf("grid.bmp");
  EXPECT_EQ(grid.CellAt(0, 0), grid.Entry(26));
  EXPECT_EQ(grid.CellAt(19, 13), grid.Entry(26));
  EXPECT_EQ(grid.CellAt(4, 4), grid.Entry(0));    // the grid command cleared the picture
  EXPECT_EQ(grid.At(160, 100), grid.Entry(1));    // the right edge of 20 cells
  EXPECT_EQ(grid.CellAt(10, 14), grid.Entry(0));  // below 14 rows

  EXPECT_EQ(ReadAll(work() / "cat.gfx"), PictureFile(16, 16, secondSave));
  const std::string temp = PictureFile(20, 14, {{0, 0, 26}, {19, 13, 26}});
  EXPECT_EQ(ReadAll(work() / "temp.gfx"), temp);
  EXPECT_EQ(FilesInWork(), (std::vector<std::string>{"cat.gfx", "grey.pal", "temp.gfx"}));

  // The next start reopens temp.gfx.
  const Result next = Run("move 600 300\nwait 3\n" + Screenshot("reopen.bmp") + "key q\n");
  ASSERT_EQ(next.status, 0) << next.err;
  const Shot reopen = ShotOf("reopen.bmp");
  EXPECT_EQ(reopen.CellAt(0, 0), reopen.Entry(26));
  EXPECT_EQ(reopen.CellAt(19, 13), reopen.Entry(26));
  EXPECT_EQ(reopen.At(160, 100), reopen.Entry(1));
  EXPECT_EQ(ReadAll(work() / "temp.gfx"), temp);
}

TEST_F(UserDay, CommandLineNamesAFileInAnotherCaseThanOnDisk) {
  const std::vector<Painted> cells{{1, 1, 40}, {8, 3, 41}};
  std::ofstream(work() / "cat.gfx", std::ios::binary) << PictureFile(12, 10, cells);
  const Result run = Run("move 600 300\nwait 3\n" + Screenshot("cat.bmp") + "key q\n", "Cat.Gfx");
  ASSERT_EQ(run.status, 0) << run.err;
  const Shot cat = ShotOf("cat.bmp");
  EXPECT_EQ(cat.CellAt(1, 1), cat.Entry(40));
  EXPECT_EQ(cat.CellAt(8, 3), cat.Entry(41));
  EXPECT_EQ(ReadAll(work() / "temp.gfx"), PictureFile(12, 10, cells));
  EXPECT_EQ(FilesInWork(), (std::vector<std::string>{"cat.gfx", "grey.pal", "temp.gfx"}));
}

TEST_F(UserDay, MissingOrBrokenStartFileEndsWithOneLine) {
  Result run = Run("key q\n", "dog.gfx");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "dravik13: " + (work() / "dog.gfx").string() + ": no such file\n");
  std::ofstream(work() / "cut.gfx", std::ios::binary) << PictureFile(16, 16, {}).substr(0, 500);
  run = Run("key q\n", "cut.gfx");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "CUT.GFX: Input past end of file\n");
  EXPECT_EQ(ReadAll(work() / "cut.gfx"), PictureFile(16, 16, {}).substr(0, 500));
  EXPECT_EQ(FilesInWork(), (std::vector<std::string>{"cut.gfx", "grey.pal"}));
}

// A folder the user may not write, as an unprivileged user (as root every
// permission is granted): saving and the dump are refused, the files stay
// whole, and the exit keeps the picture in a rescue copy and says where.
TEST_F(UserDay, ReadOnlyFolderRefusesSaveAndDumpAndTheExitLeavesARescueCopy) {
  if (::access("/usr/bin/setpriv", X_OK) != 0 || ::geteuid() != 0)
    GTEST_SKIP() << "needs setpriv and root to run as another user";
  const std::string oldTemp = PictureFile(16, 16, {{1, 1, 9}});
  std::ofstream(work() / "temp.gfx", std::ios::binary) << oldTemp;
  std::ofstream(work() / "cat.gfx", std::ios::binary) << oldTemp;
  fs::create_directories(state());
  fs::permissions(state(), fs::perms::all);
  fs::permissions(shots(), fs::perms::all);
  fs::permissions(work(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(work().parent_path(), fs::perms::all);
  const std::string script = "key f\nkey s\ntype cat\\r\nkey y\nwait 2\n" + Screenshot("save.bmp") +
                             "key d\nwait 2\n" + Screenshot("dump.bmp") + "key q\n";
  const Result run = Run(script, "", "setpriv --reuid nobody --regid nogroup --clear-groups");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadAll(work() / "temp.gfx"), oldTemp);
  EXPECT_EQ(ReadAll(work() / "cat.gfx"), oldTemp);
  EXPECT_EQ(FilesInWork(), (std::vector<std::string>{"cat.gfx", "grey.pal", "temp.gfx"}));
  for (const char* name : {"save.bmp", "dump.bmp"}) {
    const Shot shot = ShotOf(name);
    ASSERT_TRUE(shot.ok()) << name;
    EXPECT_EQ(shot.CellAt(3, 3), shot.Entry(25)) << name;   // the picture is still there
    EXPECT_FALSE(shot.BandIsBlank(328, 100, 300)) << name;  // and the message
  }
  const std::vector<fs::path> copies = RescueCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadAll(copies[0]), Filled(16, 16, 25));
  EXPECT_EQ(run.out, "temp.gfx was not written (Permission denied); the picture is kept in " +
                         copies[0].string() + "\n" + kGoodbye);
}

// A 64 KB file system of its own in the work folder, filled until `free`
// bytes are left; unmounted at the end. Mounting needs root: where it fails
// the test is skipped (the DOS layer's fault switch covers the same ground in
// keeping_pictures_test).
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& at) : at_(at) {
    fs::create_directories(at_);
    mounted_ =
        ::geteuid() == 0 &&
        std::system(
            ("mount -t tmpfs -o size=64k tmpfs '" + at_.string() + "' 2>/dev/null").c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) std::system(("umount '" + at_.string() + "'").c_str());
  }
  bool mounted() const { return mounted_; }
  uint64_t FillLeaving(uint64_t free) {
    const std::string filler(4096, 'x');
    for (int i = 0; fs::space(at_).available > free; ++i)
      std::ofstream(at_ / ("filler" + std::to_string(i)), std::ios::binary) << filler;
    return fs::space(at_).available;
  }

 private:
  fs::path at_;
  bool mounted_ = false;
};

// The small-disk case: a 64 KB file system, user.gfx a picture and temp.gfx
// a link to it, 12 KB left free, a 40 by 40 picture filled, "q". The link's
// target takes the whole new picture and the link stays a link.
TEST_F(UserDay, TempGfxLinkedOnANearlyFullSmallDisk) {
  const fs::path disk = work() / "disk";
  SmallDisk small(disk);
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  std::ofstream(disk / "user.gfx", std::ios::binary) << PictureFile(16, 16, {{0, 0, 7}});
  ASSERT_EQ(small.FillLeaving(12 * 1024), 12u * 1024);
  fs::create_symlink("user.gfx", disk / "temp.gfx");
  const std::string growTo40 = "type " + std::string(24, ']') + "\\r\n";
  const Result run = Run("key g\n" + growTo40 + growTo40 + "key f\nkey q\n", "", "", disk);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(disk / "temp.gfx"));
  EXPECT_EQ(ReadAll(disk / "user.gfx"), Filled(40, 40, 25));
  EXPECT_TRUE(RescueCopies().empty());
}

// A disk with no room at all: temp.gfx stays as it was, nothing is left
// beside it, and the picture is in the rescue copy that standard output names.
TEST_F(UserDay, AFullDiskSendsThePictureToARescueCopy) {
  const fs::path disk = work() / "disk";
  SmallDisk small(disk);
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  const std::string old = PictureFile(16, 16, {{2, 2, 9}});
  std::ofstream(disk / "temp.gfx", std::ios::binary) << old;
  small.FillLeaving(0);
  const Result run = Run("key f\nkey q\n", "", "", disk);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadAll(disk / "temp.gfx"), old);
  const std::vector<fs::path> copies = RescueCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadAll(copies[0]), Filled(16, 16, 25));
  EXPECT_EQ(run.out, "temp.gfx was not written (Disk full); the picture is kept in " +
                         copies[0].string() + "\n" + kGoodbye);
  for (const auto& entry : fs::directory_iterator(disk)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "temp.gfx" || name.starts_with("filler")) << name;
  }
}

TEST_F(UserDay, ANameLongerThanTheDosCommandLineIsRefused) {
  const std::string name = std::string(196, 'a') + ".gfx";
  std::ofstream(work() / name, std::ios::binary) << PictureFile(16, 16, {});
  const Result run = Run("key q\n", name);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "dravik13: " + (work() / name).string() +
                         ": the name does not fit in the 126 characters of the DOS command line\n");
  EXPECT_EQ(FilesInWork(), (std::vector<std::string>{name, "grey.pal"}));
}

TEST_F(UserDay, AFifoAsTempGfxEndsTheStartAtOnce) {
  ASSERT_EQ(::mkfifo((work() / "temp.gfx").c_str(), 0644), 0);
  const Result run = Run("key q\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "temp.gfx: not a file\n");
}

// Opening cat.gfx, editing, leaving, then opening dog.gfx and leaving: the
// edited cat, which only temp.gfx held, is kept in the history, and
// --history names it and the folder it came from. Leaving again with the
// same picture keeps nothing more.
TEST_F(UserDay, TheExitKeepsTheTempGfxItReplacesInTheHistory) {
  const std::string cat = PictureFile(16, 16, {{1, 1, 4}});
  const std::string dog = PictureFile(16, 16, {{2, 2, 9}});
  std::ofstream(work() / "cat.gfx", std::ios::binary) << cat;
  std::ofstream(work() / "dog.gfx", std::ios::binary) << dog;
  ASSERT_EQ(Run("key f\nkey q\n", "cat.gfx").status, 0);
  ASSERT_EQ(ReadAll(work() / "temp.gfx"), Filled(16, 16, 25));
  ASSERT_EQ(Run("key q\n", "dog.gfx").status, 0);
  ASSERT_EQ(Run("key q\n", "dog.gfx").status, 0);
  EXPECT_EQ(ReadAll(work() / "temp.gfx"), dog);
  const fs::path history = state() / "dravik13/history";
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(history))
    if (entry.path().extension() == ".gfx") kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadAll(kept[0]), Filled(16, 16, 25));
  const Result listed = Run("", "--history");
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, kept[0].string() + "  from " + fs::canonical(work()).string() + "\n");
}

}  // namespace
}  // namespace dravik13::editor
