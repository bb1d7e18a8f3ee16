// The picture viewer run headless on the picture fixtures: what its screenshot
// shows at the top left must be what ImageMagick read from the file, as far as
// the colour table's 6 bits a component allow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "folder_test.h"
#include "program_run.h"
#include "screenshot.h"

namespace dravik13::end_to_end {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 640, kScreenHeight = 480;
const std::string kUsageLine = "Usage: gfxview [-m WIDTHxHEIGHTxBITS] FILE [X Y]\n";

// The .rgb beside a fixture: 8-bit red, green, blue, top row first.
std::vector<uint32_t> ReferencePixels(const std::string& fixture) {
  const std::string reference = fixture.substr(0, fixture.rfind('.')) + ".rgb";
  std::ifstream in(fs::path(D13_TEST_DATA) / reference, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<uint32_t> pixels;
  for (size_t i = 0; i + 2 < bytes.size(); i += 3)
    pixels.push_back(uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
  return pixels;
}

// Whether a displayed component can show `want`: the display widens the
// 6-bit entry v to v << 2 | v >> 4, and the loader's v lies at most `slack`
// below want / 4 (in steps of the 8-bit scale).
bool Shows(uint32_t shown, uint32_t want, int slack) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int s = int(shown >> shift & 0xFF), w = int(want >> shift & 0xFF);
    const int entry = s >> 2;
    if (s != (entry << 2 | entry >> 4)) return false;
    const int difference = w - 4 * entry;
    if (difference < 0 || difference > slack) return false;
  }
  return true;
}

class GfxviewTest : public FolderTest {
 protected:
  void Install(const std::string& fixture, const std::string& as) {
    fs::copy_file(fs::path(D13_TEST_DATA) / fixture, folder_ / as);
  }
  RunResult Run(const std::vector<std::string>& arguments, const std::string& script) {
    std::ofstream(folder_ / "run.script") << script;
    return RunProgram(D13_GFXVIEW, arguments,
                      {{"DRAVIK13_HOST", "headless"}, {"DRAVIK13_SCRIPT", "run.script"}},
                      folder_.string());
  }
  // A run the script gives no input at all.
  RunResult RunWithoutInput(const std::vector<std::string>& arguments) {
    return RunProgram(D13_GFXVIEW, arguments, {{"DRAVIK13_HOST", "headless"}}, folder_.string());
  }
};

struct ShownPicture {
  const char* fixture;
  const char* as;  // the name given on the command line
  int width, height;
  int slack;  // how far below the file's component a loader may round
  // A PCX leaves colour 0 as the display has it: its pixels of the file's
  // entry 0 show the screen's background.
  bool entry0KeepsScreen = false;
};

// Entry 0 of the colour table at the end of a PCX file.
uint32_t PcxEntry0(const std::string& fixture) {
  std::ifstream in(fs::path(D13_TEST_DATA) / fixture, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() < 768) return 0;
  const uint8_t* entry = &bytes[bytes.size() - 768];
  return uint32_t(entry[0]) << 16 | uint32_t(entry[1]) << 8 | entry[2];
}

void PrintTo(const ShownPicture& picture, std::ostream* out) { *out << picture.fixture; }

class GfxviewPictureTest : public GfxviewTest, public testing::WithParamInterface<ShownPicture> {};

TEST_P(GfxviewPictureTest, ShowsThePictureAtTheTopLeftUntilAKey) {
  const ShownPicture& picture = GetParam();
  Install(picture.fixture, picture.as);
  RunResult run = Run({picture.as}, "wait 2\nscreenshot shot.bmp\nkey q\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");

  const Picture shot = ReadBmp24(folder_ / "shot.bmp");
  ASSERT_EQ(shot.width, kScreenWidth);
  ASSERT_EQ(shot.height, kScreenHeight);
  const std::vector<uint32_t> expected = ReferencePixels(picture.fixture);
  ASSERT_EQ(expected.size(), size_t(picture.width * picture.height));
  const uint32_t background = shot.At(kScreenWidth - 1, kScreenHeight - 1);
  const bool entry0Shown = picture.entry0KeepsScreen;
  const uint32_t entry0 = entry0Shown ? PcxEntry0(picture.fixture) : 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t want = expected[size_t(y * picture.width + x)];
      if (entry0Shown && want == entry0 && shot.At(x, y) == background) continue;
      ASSERT_TRUE(Shows(shot.At(x, y), want, picture.slack))
          << "(" << x << ", " << y << "): " << std::hex << shot.At(x, y) << " for " << want;
    }
  // Nothing else was drawn: the rest of the screen is one colour.
  int drawnOutside = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if ((x >= picture.width || y >= picture.height) && shot.At(x, y) != background)
        ++drawnOutside;
  EXPECT_EQ(drawnOutside, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, GfxviewPictureTest,
    testing::Values(ShownPicture{"bmp/plasma_13x7_8bit.bmp", "plasma.bmp", 13, 7, 7},
                    ShownPicture{"bmp/width127_8bit.bmp", "Wide.Bmp", 127, 3, 7},
                    ShownPicture{"bmp/width9_4bit.bmp", "NIBBLES.BMP", 9, 4, 7},
                    ShownPicture{"pcx/plasma_13x7.pcx", "plasma.pcx", 13, 7, 8, true},
                    ShownPicture{"pcx/stripes_150x4.pcx", "STRIPES.PCX", 150, 4, 8, true},
                    ShownPicture{"gif/plasma_13x7.gif", "plasma.gif", 13, 7, 3},
                    ShownPicture{"gif/interlaced_11x20.gif", "laced.GiF", 11, 20, 3},
                    ShownPicture{"gif/noise_200x100.gif", "NOISE.GIF", 200, 100, 3}),
    [](const testing::TestParamInfo<ShownPicture>& c) {
      std::string name = c.param.as;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// The contents tell the kind, whatever the name says.
TEST_F(GfxviewTest, APictureIsReadByWhatItIsNotByItsName) {
  for (const char* name : {"plasma.txt", "plasma", "plasma.gifs"}) {
    Install("gif/plasma_13x7.gif", name);
    RunResult run = Run({name}, "wait 2\nscreenshot shot.bmp\nkey q\n");
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    const Picture shot = ReadBmp24(folder_ / "shot.bmp");
    ASSERT_EQ(shot.width, kScreenWidth) << name;
    const std::vector<uint32_t> expected = ReferencePixels("gif/plasma_13x7.gif");
    EXPECT_TRUE(Shows(shot.At(3, 2), expected[2 * 13 + 3], 3)) << name;
  }
}

// The picture's path is the shell's: above the current folder or from the
// root, it is shown, and the dump still goes to the current folder.
TEST_F(GfxviewTest, APathAnywhereOnTheHostIsShownAndTheDumpStaysHere) {
  fs::create_directories(folder_ / "here");
  Install("gif/plasma_13x7.gif", "plasma.gif");
  const std::vector<uint32_t> expected = ReferencePixels("gif/plasma_13x7.gif");
  for (const std::string& name :
       {std::string("../plasma.gif"), (folder_ / "plasma.gif").string()}) {
    std::ofstream(folder_ / "here/run.script") << "wait 2\nscreenshot shot.bmp\nkey d\nkey q\n";
    const RunResult run = RunProgram(
        D13_GFXVIEW, {name}, {{"DRAVIK13_HOST", "headless"}, {"DRAVIK13_SCRIPT", "run.script"}},
        (folder_ / "here").string());
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    const Picture shot = ReadBmp24(folder_ / "here/shot.bmp");
    ASSERT_EQ(shot.width, kScreenWidth) << name;
    EXPECT_TRUE(Shows(shot.At(3, 2), expected[2 * 13 + 3], 3)) << name;
    EXPECT_TRUE(fs::exists(folder_ / "here/gfxview.bmp")) << name;
    fs::remove(folder_ / "here/gfxview.bmp");
  }
}

// A file no reader takes: one line naming it and the reason, status 1.
TEST_F(GfxviewTest, AFileNoReaderTakesIsToldInOneLine) {
  std::ofstream(folder_ / "notes.txt") << "not a picture\n";
  RunResult run = RunWithoutInput({"notes.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "gfxview: notes.txt: not a picture this program reads (BMP, PCX, GIF or PNG)\n");
  Install("bmp/compression3.bmp", "packed.bmp");
  run = RunWithoutInput({"packed.bmp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.starts_with("gfxview: packed.bmp: BMP: ")) << run.err;
}

// A name with blanks is one file, and a message longer than a text-screen
// line keeps its reason at the end.
TEST_F(GfxviewTest, ANameWithBlanksOpensAndLongMessagesAreWhole) {
  Install("gif/plasma_13x7.gif", "my plasma.gif");
  RunResult run = Run({"my plasma.gif"}, "wait 2\nscreenshot shot.bmp\nkey q\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const Picture shot = ReadBmp24(folder_ / "shot.bmp");
  ASSERT_EQ(shot.width, kScreenWidth);
  EXPECT_TRUE(Shows(shot.At(3, 2), ReferencePixels("gif/plasma_13x7.gif")[2 * 13 + 3], 3));
  const std::string longName = std::string(90, 'n') + " notes.txt";
  std::ofstream(folder_ / longName) << "not a picture\n";
  run = RunWithoutInput({longName});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "gfxview: " + longName + ": not a picture this program reads (BMP, PCX, GIF or PNG)\n");
}

// Options are taken before any PC starts: the help names every one.
TEST_F(GfxviewTest, HelpVersionAndAnOptionWithoutItsValue) {
  RunResult help = RunWithoutInput({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("-m, --mode WIDTHxHEIGHTxBITS"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("gfxview.bmp"), std::string::npos) << help.out;
  RunResult version = RunWithoutInput({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("2.5"), std::string::npos) << version.out;
  RunResult bare = RunWithoutInput({"-m"});
  EXPECT_EQ(bare.status, 2);
  EXPECT_NE(bare.err.find("gfxview: "), std::string::npos) << bare.err;
}

// The viewer stays until a key: a script that ends without one runs out.
TEST_F(GfxviewTest, WaitsForAKey) {
  Install("gif/plasma_13x7.gif", "plasma.gif");
  RunResult run = Run({"plasma.gif"}, "wait 20\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the script ran out"), std::string::npos) << run.err;
}

struct Misuse {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const Misuse& misuse, std::ostream* out) { *out << misuse.name; }

class GfxviewUsageTest : public GfxviewTest, public testing::WithParamInterface<Misuse> {};

// The usage line goes to the text screen, which the runner copies to standard
// error; the viewer takes no input on the way.
TEST_P(GfxviewUsageTest, PrintsTheUsageLineAndEndsWithStatus1) {
  Install("gif/plasma_13x7.gif", "plasma.gif");
  RunResult run = RunWithoutInput(GetParam().arguments);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, kUsageLine);
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Misuses, GfxviewUsageTest,
    testing::Values(Misuse{"NoArgument", {}}, Misuse{"ModeWithoutFile", {"-m", "640x480x8"}},
                    Misuse{"ModeOfSevenBits", {"-m", "640x480x7", "plasma.gif"}},
                    Misuse{"ModeOfTwoParts", {"-m", "640x480", "plasma.gif"}},
                    Misuse{"OneCoordinate", {"plasma.gif", "10"}},
                    Misuse{"CoordinatesNotNumbers", {"plasma.gif", "a", "b"}},
                    Misuse{"CoordinateTooLarge", {"plasma.gif", "40000", "0"}},
                    Misuse{"ThreeCoordinates", {"plasma.gif", "1", "2", "3"}},
                    Misuse{"TwoNames", {"plasma.gif", "plasma.gif"}}),
    [](const testing::TestParamInfo<Misuse>& c) { return std::string(c.param.name); });

// A name that is no file is told before any mode is set, without waiting for
// a key, and is not created.
TEST_F(GfxviewTest, APictureThatIsNotThereIsToldAndNotCreated) {
  fs::create_directory(folder_ / "album.gif");
  for (const char* name : {"missing.pcx", "missing.BMP", "nowhere/missing.gif", "album.gif"}) {
    RunResult run = RunWithoutInput({name});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.err, "gfxview: cannot open " + std::string(name) + "\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(fs::exists(folder_ / "missing.pcx"));
  EXPECT_FALSE(fs::exists(folder_ / "missing.BMP"));
  EXPECT_TRUE(fs::is_directory(folder_ / "album.gif"));
}

// A dump the disk has no room for is told in the words the editor uses. The
// folder is a small file system of its own (mounting one needs root).
TEST_F(GfxviewTest, ADumpOnAFullDiskIsToldAsDiskFull) {
  const fs::path small = folder_ / "small";
  fs::create_directory(small);
  const std::string mount = "mount -t tmpfs -o size=64k tmpfs '" + small.string() + "' 2>/dev/null";
  if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a small file system here";
  fs::copy_file(fs::path(D13_TEST_DATA) / "gif/plasma_13x7.gif", small / "plasma.gif");
  std::ofstream(small / "run.script") << "key d\nkey q\n";
  const RunResult run = RunProgram(
      D13_GFXVIEW, {"plasma.gif"},
      {{"DRAVIK13_HOST", "headless"}, {"DRAVIK13_SCRIPT", "run.script"}}, small.string());
  const bool dumpLeft = fs::exists(small / "gfxview.bmp");
  EXPECT_EQ(std::system(("umount '" + small.string() + "'").c_str()), 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("gfxview: plasma.gif: cannot write gfxview.bmp: Disk full"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(dumpLeft);
}

}  // namespace
}  // namespace dravik13::end_to_end
