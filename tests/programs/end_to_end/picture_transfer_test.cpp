// dravik13 --export and --import, run as a user runs them: pictures go out as
// indexed PNG that ImageMagick reads with the right colours, and come back
// byte for byte; refusals take one line and leave OUT as it was.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../pictures/magick_reference.h"
#include "folder_test.h"
#include "program_run.h"

namespace dravik13::end_to_end {
namespace {

namespace fs = std::filesystem;
using pictures_test::DecodeWithMagick;
using pictures_test::MagickPicture;

// A file that cannot be opened reads as an empty string. The contents expected in these tests are
// never empty, so a missing output shows up as a mismatch.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A picture file in the saved layout, written here by hand: cell (c, r) holds
// colour(c, r).
template <typename Colour>
std::string PictureFile(int width, int height, Colour colour) {
  // Writes a sign or a blank, the digits and one closing blank, so 7 becomes " 7 " and a 16 by 16
  // header line reads " 16  16 ".
  auto number = [](int value) {
    return std::string(value < 0 ? "-" : " ") + std::to_string(std::abs(value)) + " ";
  };
  std::string file = "Dravik version 2.5\r\n" + number(width) + number(height) + "\r\n";
  // Cells go column by column, with one extra column and one extra row of zeros, so a 2 by 1
  // picture has 3 * 2 = 6 cell lines. The size test keeps colour() from being called for the extra
  // cells, and the round trip compares these lines as well.
  for (int c = 0; c <= width; ++c)
    for (int r = 0; r <= height; ++r)
      file += number(c < width && r < height ? colour(c, r) : 0) + "\r\n";
  return file;
}

// A palette file whose 256 colours all differ: entry k is (k & 63, k >> 2,
// (5k) & 63), so a colour read back names its index.
std::string DistinctPalette() {
  // Seven header bytes come before the 256 four-byte entries, 1031 bytes in all. Red keeps the low
  // six bits of k and green the high six, so together they fix all eight bits and no two entries
  // match. Entry 200, for example, is (8, 50, 40).
  std::string file = {char(0xFD), 0, 0, 0, 0, 0, 4};
  for (int k = 0; k < 256; ++k) file += {char(k & 63), char(k >> 2), char((5 * k) & 63), 0};
  return file;
}

// 6-bit colour-table values as the screen writer widens them (its worked
// examples: 10 gives 41, 30 gives 122, 50 gives 203, 63 gives 255).
int Widened(int value) { return int(value * 4.05f + 0.5f); }

// Files are written straight into folder_, and the program runs with folder_ as its working
// directory. The tests can therefore pass bare names such as in.gfx as arguments and read the
// results back from the same place.
class PictureTransferTest : public FolderTest {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  RunResult Run(const std::vector<std::string>& arguments) {
    return RunProgram(D13_DRAVIK13, arguments, {}, folder_.string());
  }
};

// A red circle on white, drawn by ImageMagick and cut to 16 colours in an
// order of its own, as an indexed PNG.
bool MakeRedCircle(const fs::path& png) {
  const std::string command =
      "convert -size 20x20 xc:white -fill red -draw 'circle 10,10 10,3' -colors 16 PNG8:'" +
      png.string() + "'";
  return std::system(command.c_str()) == 0;
}

// The processes `pid` has started and that still run.
std::vector<int> ChildrenOf(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<int> children;
  for (int child = 0; in >> child;) children.push_back(child);
  return children;
}

// Whether `pid` is in a sync: the system call /proc shows it in.
bool InSync(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long call = -1;
  return in >> call && call == SYS_fsync;
}

// Sends SIGTERM to the program strace (`pid`) runs once it is inside a sync;
// strace's own passing children never get there.
void TerminateInTheSync(int pid) {
  for (int wait = 0; wait < 10000; ++wait) {
    for (int child : ChildrenOf(pid))
      if (InSync(child)) {
        ::kill(child, SIGTERM);
        return;
      }
    ::usleep(1000);
  }
}

// A SIGTERM while the output is on its way to the disk (its sync held up by
// strace) ends the command there, leaving OUT as it was and no temporary file.
TEST_F(PictureTransferTest, ASigtermWhileWritingLeavesOutAsItWasAndNoTemporaryFile) {
  const char* strace = "/usr/bin/strace";
  if (::access(strace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  Write("in.gfx", PictureFile(3, 2, [](int c, int r) { return 40 + c + r; }));
  Write("out.png", "older");
  const RunResult run =
      RunProgram(strace,
                 {"-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                  "inject=fsync:delay_enter=500000", D13_DRAVIK13, "--export", "in.gfx", "out.png"},
                 {}, folder_.string(), TerminateInTheSync);
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(ReadAll(folder_ / "out.png"), "older");
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".dravik13-")) << entry.path();
}

// The colour is a plain function pointer, so the lambdas in the table cannot capture anything.
// Each must return 0 to 255 for every cell inside its width and height.
struct Sample {
  const char* name;
  int width, height;
  int (*colour)(int c, int r);
};

const Sample kSamples[] = {
    {"all_colours_16x16", 16, 16, [](int c, int r) { return r * 16 + c; }},
    {"largest_40x40", 40, 40, [](int c, int r) { return (c * 7 + r * 3) % 256; }},
    {"one_cell", 1, 1, [](int, int) { return 200; }},
    {"strip_7x2", 7, 2, [](int c, int r) { return c == 3 ? 0 : 255 - r - c; }},
};

// With --keep-indices the indices come back whatever the colours; without,
// each colour's nearest entry, which with 256 distinct colours is its own.
TEST_F(PictureTransferTest, ExportThenImportGivesTheSameBytes) {
  Write("ramps.pal", DistinctPalette());
  const std::vector<std::string> kStartUpColours, kDistinct = {"--palette", "ramps.pal"};
  struct Way {
    const std::vector<std::string>& palette;
    std::vector<std::string> importOptions;
  };
  for (const Sample& sample : kSamples)
    for (const Way& way : {Way{kStartUpColours, {"--keep-indices"}},
                           Way{kDistinct, {"--keep-indices"}}, Way{kDistinct, {}}}) {
      const std::string picture = PictureFile(sample.width, sample.height, sample.colour);
      Write("in.gfx", picture);
      std::vector<std::string> exporting = {"--export", "in.gfx", "out.png"};
      exporting.insert(exporting.end(), way.palette.begin(), way.palette.end());
      RunResult run = Run(exporting);
      ASSERT_EQ(run.status, 0) << sample.name << ": " << run.err;
      std::vector<std::string> importing = {"--import", "out.png", "back.gfx"};
      importing.insert(importing.end(), way.palette.begin(), way.palette.end());
      importing.insert(importing.end(), way.importOptions.begin(), way.importOptions.end());
      run = Run(importing);
      ASSERT_EQ(run.status, 0) << sample.name << ": " << run.err;
      EXPECT_EQ(ReadAll(folder_ / "back.gfx"), picture) << sample.name;
      EXPECT_EQ(run.out + run.err, "");
    }
}

// Each pixel's colour is its cell's palette entry, widened; with distinct
// colours that also shows every index is right.
TEST_F(PictureTransferTest, ImageMagickReadsTheExportedColoursScaledAndTransparent) {
  Write("ramps.pal", DistinctPalette());
  const Sample& sample = kSamples[0];
  Write("in.gfx", PictureFile(sample.width, sample.height, sample.colour));
  RunResult run = Run(
      {"--export", "in.gfx", "out.png", "--palette", "ramps.pal", "--scale", "3", "--transparent"});
  ASSERT_EQ(run.status, 0) << run.err;
  const MagickPicture png = DecodeWithMagick(folder_ / "out.png");
  ASSERT_TRUE(png.valid()) << "ImageMagick (convert) cannot read the PNG";
  ASSERT_EQ(png.width, 48);
  ASSERT_EQ(png.height, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      // At scale 3 a cell covers 3x3 pixels, so dividing by 3 finds the cell. Pixel (47, 5) lies
      // in cell (15, 1), index 31, whose entry (31, 7, 27) must show as (126, 28, 109).
      const int index = sample.colour(x / 3, y / 3);
      const uint8_t* rgba = png.At(x, y);
      // With --transparent, colour 0 must have zero alpha. Its red, green and blue are left
      // unchecked.
      if (index == 0) {
        EXPECT_EQ(rgba[3], 0) << x << ", " << y;
        continue;
      }
      ASSERT_EQ(rgba[3], 255);
      ASSERT_EQ(rgba[0], Widened(index & 63)) << x << ", " << y;
      ASSERT_EQ(rgba[1], Widened(index >> 2)) << x << ", " << y;
      ASSERT_EQ(rgba[2], Widened((5 * index) & 63)) << x << ", " << y;
    }
  // Without a palette: the start-up colours, entry 4 red (42, 0, 0), 15 white.
  Write("in.gfx", PictureFile(2, 1, [](int c, int) { return c == 0 ? 4 : 15; }));
  run = Run({"--export", "in.gfx", "vga.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  const MagickPicture vga = DecodeWithMagick(folder_ / "vga.png");
  ASSERT_TRUE(vga.valid());
  // At gives the first of a pixel's four RGBA bytes, so the range up to + 4 is that one pixel.
  // Widened(42) is 170, and without --transparent the alpha must be 255.
  EXPECT_EQ(std::vector<int>(vga.At(0, 0), vga.At(0, 0) + 4),
            (std::vector<int>{Widened(42), 0, 0, 255}));
  EXPECT_EQ(std::vector<int>(vga.At(1, 0), vga.At(1, 0) + 4),
            (std::vector<int>{255, 255, 255, 255}));
}

// A truecolour PNG takes the nearest palette colours; pixels less than half
// opaque become 0.
TEST_F(PictureTransferTest, ATruecolourPngTakesTheNearestColours) {
  // Widened start-up colours of entries 1 (0, 0, 42) and 14 (63, 63, 21),
  // one nudged; and a transparent pixel.
  const std::string command =
      "convert -size 3x1 xc:none -fill 'rgb(0,0,172)' -draw 'point 0,0' "
      "-fill 'rgb(250,255,80)' -draw 'point 1,0' PNG32:'" +
      (folder_ / "rgb.png").string() + "'";
  // PNG32 makes convert write RGBA pixels, so the file carries no indices to copy. A failure here
  // points to ImageMagick and not to the import.
  ASSERT_EQ(std::system(command.c_str()), 0) << "ImageMagick (convert) is needed";
  RunResult run = Run({"--import", "rgb.png", "cells.gfx"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The nearest entry has to be searched for, as no pixel matches exactly: (0, 0, 172) is 2 away
  // from entry 1 at (0, 0, 170), and (250, 255, 80) is 5 away in red and blue from entry 14 at
  // (255, 255, 85).
  EXPECT_EQ(ReadAll(folder_ / "cells.gfx"), PictureFile(3, 1, [](int c, int) {
              return c == 0 ? 1 : c == 1 ? 14 : 0;
            }));
}

// A red circle on white, made by ImageMagick and cut to 16 colours in an
// order of its own: the picture comes back red on white. With its own
// palette written beside it and its indices kept, every pixel comes back
// as it was.
TEST_F(PictureTransferTest, AnIndexedPngTakesTheNearestColoursOrKeepsItsOwn) {
  const std::string circle = (folder_ / "circle.png").string();
  ASSERT_TRUE(MakeRedCircle(circle)) << "ImageMagick (convert) is needed";
  RunResult run = Run({"--import", "circle.png", "circle.gfx"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(Run({"--export", "circle.gfx", "back.png"}).status, 0);
  const MagickPicture back = DecodeWithMagick(folder_ / "back.png");
  ASSERT_TRUE(back.valid());
  auto colour = [](const MagickPicture& picture, int x, int y) {
    return std::vector<int>(picture.At(x, y), picture.At(x, y) + 4);
  };
  EXPECT_EQ(colour(back, 10, 10), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(colour(back, 0, 0), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(colour(back, 19, 19), (std::vector<int>{255, 255, 255, 255}));

  run = Run({"--import", "circle.png", "own.gfx", "--keep-indices", "--write-palette", "own.pal"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fs::file_size(folder_ / "own.pal"), 1031u);  // a whole palette file
  ASSERT_EQ(Run({"--export", "own.gfx", "own.png", "--palette", "own.pal"}).status, 0);
  const MagickPicture original = DecodeWithMagick(circle),
                      own = DecodeWithMagick(folder_ / "own.png");
  ASSERT_TRUE(original.valid() && own.valid());
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      for (int k = 0; k < 3; ++k)  // 6 bits a component in a palette file
        ASSERT_EQ(own.At(x, y)[k] >> 2, original.At(x, y)[k] >> 2) << x << ", " << y;
}

// dravik13 sprite.png opens the PNG converted as --import converts it, and
// Ctrl+S writes sprite.gfx beside it.
TEST_F(PictureTransferTest, APngNamedAtStartOpensAndCtrlSWritesItsGfx) {
  ASSERT_TRUE(MakeRedCircle(folder_ / "sprite.png"));
  ASSERT_EQ(Run({"--import", "sprite.png", "imported.gfx"}).status, 0);
  Write("script", "key ctrl+s\nwait 2\nkey q\n");
  const RunResult run = RunProgram(D13_DRAVIK13, {"sprite.png"},
                                   {{"DRAVIK13_HOST", "headless"},
                                    {"DRAVIK13_SCRIPT", "script"},
                                    {"XDG_STATE_HOME", (folder_ / "state").string()}},
                                   folder_.string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadAll(folder_ / "sprite.gfx"), ReadAll(folder_ / "imported.gfx"));
}

// 80 x 40, its left half red: scaled to 40 x 20, the left half still red.
TEST_F(PictureTransferTest, FitScalesALargerPictureDownKeepingItsAspect) {
  ASSERT_EQ(std::system(("convert -size 80x40 xc:white -fill red -draw 'rectangle 0,0 39,39' "
                         "PNG24:'" +
                         (folder_ / "wide.png").string() + "'")
                            .c_str()),
            0);
  RunResult run = Run({"--import", "wide.png", "fit.gfx", "--fit"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadAll(folder_ / "fit.gfx").starts_with("Dravik version 2.5\r\n 40  20 \r\n"));
  ASSERT_EQ(Run({"--export", "fit.gfx", "fit.png"}).status, 0);
  const MagickPicture fit = DecodeWithMagick(folder_ / "fit.png");
  ASSERT_TRUE(fit.valid());
  ASSERT_EQ(fit.width, 40);
  ASSERT_EQ(fit.height, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(fit.At(x, y)[1], x < 20 ? 0 : 255) << x << ", " << y;
}

// One command line that must be refused. In the table below, status 1 goes with a file that cannot
// be used and status 2 with a wrong command line.
struct Refusal {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  const char* message;  // the start of the one line on standard error
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal. Without it a failing case would be printed as raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class PictureTransferRefusalTest : public PictureTransferTest,
                                   public testing::WithParamInterface<Refusal> {};

TEST_P(PictureTransferRefusalTest, OneLineAndOutIsLeftAsItWas) {
  Write("in.gfx", PictureFile(2, 2, [](int, int) { return 7; }));
  Write("broken.gfx", "Dravik version 2.5\r\n 50  50 \r\n");
  Write("short.pal", "abc");
  Write("notes.png", "not a picture");
  ASSERT_EQ(
      std::system(
          ("convert -size 41x3 xc:red PNG8:'" + (folder_ / "wide.png").string() + "'").c_str()),
      0);
  ASSERT_EQ(
      std::system(
          ("convert -size 2x2 xc:red PNG24:'" + (folder_ / "rgb.png").string() + "'").c_str()),
      0);
  Write("out.png", "older");
  Write("out.gfx", "older");
  RunResult run = Run(GetParam().arguments);
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_TRUE(run.err.starts_with(GetParam().message)) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(ReadAll(folder_ / "out.png"), "older");
  EXPECT_EQ(ReadAll(folder_ / "out.gfx"), "older");
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".dravik13-")) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureTransferRefusalTest,
    testing::Values(
        Refusal{"MissingPicture", {"--export", "none.gfx", "out.png"}, 1, "dravik13: none.gfx: "},
        Refusal{"SizeOutOfRange",
                {"--export", "broken.gfx", "out.png"},
                1,
                "dravik13: broken.gfx: not a picture file"},
        Refusal{"ShortPalette",
                {"--export", "in.gfx", "out.png", "--palette", "short.pal"},
                1,
                "dravik13: short.pal: "},
        Refusal{"NotAPng",
                {"--import", "notes.png", "out.gfx"},
                1,
                "dravik13: notes.png: not a PNG file"},
        Refusal{"TooWide",
                {"--import", "wide.png", "out.gfx"},
                1,
                "dravik13: wide.png: the picture is too large (41x3): pictures are at most 40x40"},
        Refusal{"OutIsAFolder", {"--export", "in.gfx", "."}, 1, "dravik13: .: cannot write"},
        Refusal{"NoOut", {"--export", "in.gfx"}, 2, "dravik13: "},
        Refusal{
            "BothWays", {"--export", "in.gfx", "--import", "x.png", "out.png"}, 2, "dravik13: "},
        Refusal{"ScaleZero",
                {"--export", "in.gfx", "out.png", "--scale", "0"},
                2,
                "dravik13: --scale takes a number from 1 to 64"},
        Refusal{"FitOnExport",
                {"--export", "in.gfx", "out.png", "--fit"},
                2,
                "dravik13: --keep-indices, --write-palette and --fit go with --import"},
        Refusal{"PaletteOfATruecolourPng",
                {"--import", "rgb.png", "out.gfx", "--write-palette", "out.png"},
                1,
                "dravik13: rgb.png: has no palette of its own"},
        Refusal{"ScaleOnImport",
                {"--import", "notes.png", "out.gfx", "--scale", "2"},
                2,
                "dravik13: --scale and --transparent go with --export"}),
    [](const testing::TestParamInfo<Refusal>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace dravik13::end_to_end
