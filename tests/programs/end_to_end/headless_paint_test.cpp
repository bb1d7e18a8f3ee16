// The paint test program run headless, end to end: the script's moves, presses
// and keys go through the host, the drivers and the program's own mouse
// handler, and the screenshot must hold exactly the pixels the script asks for.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "program_run.h"
#include "screenshot.h"

namespace dravik13::end_to_end {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 200;

// The standard VGA colour table's entries the tests paint with, as the display
// shows them (6-bit values widened to 8 bits: 2Ah -> AAh, 15h -> 55h, 3Fh -> FFh).
uint32_t VgaColour(int index) {
  static constexpr std::array<uint32_t, 16> kCga{
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kCga.at(size_t(index));
}

// A script for the paint test together with the picture it must leave: a
// 3x3 block in the current colour at every pointer position while the left
// button is down, clipped to the screen, and the white marker on top.
class PaintScript {
 public:
  PaintScript& Move(int x, int y) {
    Line("move " + std::to_string(x) + " " + std::to_string(y));
    mouseX_ = std::clamp(x, 0, kWidth - 1);  // the ranges the program sets
    mouseY_ = std::clamp(y, 0, kHeight - 1);
    if (left_) Paint();
    return *this;
  }
  PaintScript& Press(const char* button) {
    Line(std::string("press ") + button);
    if (std::string(button) == "left") left_ = true, Paint();
    return *this;
  }
  PaintScript& Release(const char* button) {
    Line(std::string("release ") + button);
    if (std::string(button) == "left") left_ = false;
    return *this;
  }
  // Colour keys are typed with the button up: a key read takes a poll of its
  // own, so a change while painting would depend on the program's polling.
  PaintScript& Colour(int colour) {
    EXPECT_FALSE(left_);
    Line("type " + std::to_string(colour));
    colour_ = colour;
    return *this;
  }
  PaintScript& Arrow(const char* name, int dx, int dy) {
    Line(std::string("key ") + name);
    markerX_ = std::clamp(markerX_ + 4 * dx, 0, kWidth - 1);
    markerY_ = std::clamp(markerY_ + 4 * dy, 0, kHeight - 1);
    return *this;
  }
  PaintScript& Wait(int polls) {
    Line("wait " + std::to_string(polls));
    return *this;
  }
  PaintScript& Line(const std::string& line) {
    text_ += line + "\n";
    return *this;
  }

  const std::string& Text() const { return text_; }
  std::vector<uint32_t> ExpectedPicture() const {
    std::vector<uint32_t> picture(canvas_.size());
    std::transform(canvas_.begin(), canvas_.end(), picture.begin(), VgaColour);
    picture[size_t(markerY_ * kWidth + markerX_)] = VgaColour(15);
    return picture;
  }
  std::string ExpectedLine() const {
    return "Paint test: colour " + std::to_string(colour_) + ", marker at " +
           std::to_string(markerX_) + "," + std::to_string(markerY_) + "\n";
  }

 private:
  void Paint() {
    for (int y = mouseY_ - 1; y <= mouseY_ + 1; ++y)
      for (int x = mouseX_ - 1; x <= mouseX_ + 1; ++x)
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
          canvas_[size_t(y * kWidth + x)] = colour_;
  }

  std::string text_;
  std::vector<int> canvas_ = std::vector<int>(kWidth * kHeight, 0);
  int mouseX_ = kWidth / 2, mouseY_ = kHeight / 2;
  bool left_ = false;
  int colour_ = 1;
  int markerX_ = kWidth / 2, markerY_ = kHeight / 2;
};

class HeadlessRunTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) /
              ("e2e_" + std::to_string(getpid()) + "_" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(folder_);
  }

  RunResult RunHeadless(const char* program, const std::string& script,
                        void (*whileRunning)(int) = nullptr) {
    std::ofstream(folder_ / "run.script") << script;
    return RunProgram(program, {},
                      {{"DRAVIK13_HOST", "headless"}, {"DRAVIK13_SCRIPT", "run.script"}},
                      folder_.string(), whileRunning);
  }

  fs::path folder_;
};

void CompareWithPicture(const Picture& shot, const std::vector<uint32_t>& expected) {
  ASSERT_EQ(shot.width, kWidth);
  ASSERT_EQ(shot.height, kHeight);
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint32_t got = shot.pixels[size_t(y * kWidth + x)];
      uint32_t want = expected[size_t(y * kWidth + x)];
      if (got != want && ++wrong <= 10)
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << got << " instead of "
                      << want;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(HeadlessRunTest, TheScreenshotHoldsExactlyThePixelsTheScriptDrew) {
  PaintScript script;
  script.Line("# strokes in three colours, clipped at two corners")
      .Move(40, 30)
      .Press("left")
      .Move(41, 30)
      .Move(45, 31)
      .Move(50, 36)
      .Release("left")
      .Move(100, 100)  // moving with the button up paints nothing
      .Colour(4)
      .Press("left")
      .Wait(3)
      .Press("right")  // the right button paints nothing, the left still does
      .Move(104, 100)
      .Release("right")
      .Move(108, 102)
      .Release("left")
      .Colour(9)
      .Move(0, 0)
      .Press("left")
      .Move(-5, 1)
      .Release("left")
      .Move(400, 300)  // clamped to the corner (319, 199)
      .Press("left")
      .Release("left")
      .Colour(2)
      .Arrow("right", 1, 0)
      .Arrow("right", 1, 0)
      .Arrow("down", 0, 1)
      .Move(166, 104)  // paint over the marker; it stays on top
      .Press("left")
      .Arrow("up", 0, -1)
      .Move(167, 104)
      .Release("left")
      .Arrow("left", -1, 0)
      .Line("key f1")  // other keys change nothing
      .Line("type 0x")
      .Wait(2)
      .Line("screenshot shot.bmp")
      .Line("key q");
  RunResult run = RunHeadless(D13_PAINT_TEST, script.Text());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, script.ExpectedLine());
  EXPECT_EQ(run.err, "");
  CompareWithPicture(ReadBmp24(folder_ / "shot.bmp"), script.ExpectedPicture());
}

TEST_F(HeadlessRunTest, TheMarkerStopsAtTheScreenEdge) {
  PaintScript script;
  for (int i = 0; i < 27; ++i) script.Arrow("up", 0, -1);  // from row 100, 4 a key: row 0
  for (int i = 0; i < 42; ++i) script.Arrow("right", 1, 0);
  script.Line("screenshot shot.bmp").Line("type q");
  RunResult run = RunHeadless(D13_PAINT_TEST, script.Text());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Paint test: colour 1, marker at 319,0\n");
  CompareWithPicture(ReadBmp24(folder_ / "shot.bmp"), script.ExpectedPicture());
}

TEST_F(HeadlessRunTest, ABadScriptLineStopsTheRunBeforeTheProgramStarts) {
  RunResult run =
      RunHeadless(D13_PAINT_TEST, "# fine\nscreenshot shot.bmp\nmove 10 ten\nkey q\npres left\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("run.script:3: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("run.script:5: "), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(folder_ / "shot.bmp"));  // the program never ran
}

TEST_F(HeadlessRunTest, AScriptThatRunsOutEndsTheRunWithTheHostsStatus) {
  RunResult run = RunHeadless(D13_PAINT_TEST, "move 10 10\nwait 5\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("run.script: the script ran out"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST_F(HeadlessRunTest, AMissingScriptFileIsTheHostsFailure) {
  RunResult run = RunProgram(D13_PAINT_TEST, {},
                             {{"DRAVIK13_HOST", "headless"}, {"DRAVIK13_SCRIPT", "none.script"}},
                             folder_.string());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("none.script"), std::string::npos) << run.err;
}

TEST_F(HeadlessRunTest, AnUnwritableScreenshotIsTheHostsFailure) {
  RunResult run = RunHeadless(D13_PAINT_TEST, "wait 1\nscreenshot no/such/dir/x.bmp\nkey q\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("run.script:2: cannot write screenshot"), std::string::npos) << run.err;
}

// SIGINT asks the program to leave the way 'q' does; the script waits far
// longer than the test, so only the signal can end the run with status 0.
TEST_F(HeadlessRunTest, SigintAsksTheProgramToLeave) {
  static fs::path readyFile;
  readyFile = folder_ / "ready.bmp";
  RunResult run =
      RunHeadless(D13_PAINT_TEST, "type 7\nscreenshot ready.bmp\nwait 4000000000\n", [](int pid) {
        for (int i = 0; i < 6000 && !fs::exists(readyFile); ++i) usleep(10000);
        usleep(20000);  // the screenshot is written; the program is polling
        kill(pid, SIGINT);
      });
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Paint test: colour 7, marker at 160,100\n");
}

TEST_F(HeadlessRunTest, TheArgumentsAreTheProgramsDosCommandLine) {
  std::ofstream(folder_ / "run.script") << "key q\n";
  RunResult run = RunProgram(D13_PAINT_TEST, {"picture.gfx", "Two Words"},
                             {{"DRAVIK13_HOST", "headless"}, {"DRAVIK13_SCRIPT", "run.script"}},
                             folder_.string());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Paint test: colour 1, marker at 160,100\nCommand line: picture.gfx Two Words\n");
}

struct HostCase {
  const char* name;
  std::map<std::string, std::string> environment;
  const char* message;
};

class HostChoiceTest : public HeadlessRunTest, public testing::WithParamInterface<HostCase> {};

TEST_P(HostChoiceTest, EndsWithTheHostsStatusAndOneLineSayingWhy) {
  RunResult run = RunProgram(D13_MODE_DEMO, {}, GetParam().environment, folder_.string());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostChoiceTest,
    testing::Values(HostCase{"NoDisplay", {}, "DRAVIK13_HOST=headless"},
                    HostCase{"UnknownHost", {{"DRAVIK13_HOST", "vga"}}, "unknown DRAVIK13_HOST"},
                    HostCase{"WindowWithoutDisplay", {{"DRAVIK13_HOST", "window"}}, "window"},
                    // No X server listens there: the run ends at once rather
                    // than run on unseen.
                    HostCase{"UnreachableDisplay",
                             {{"DISPLAY", ":65535"}},
                             "cannot reach the display DISPLAY=:65535"}),
    [](const testing::TestParamInfo<HostCase>& c) { return std::string(c.param.name); });

// The desktop's display, input and sound libraries belong to the window
// module alone: a headless run never maps them, nor the module.
TEST_F(HeadlessRunTest, AHeadlessRunMapsNoDisplayOrSoundLibrary) {
  std::ofstream(folder_ / "run.script") << "key q\n";
  for (const char* program : {D13_PAINT_TEST, D13_MODE_DEMO}) {
    RunResult run = RunProgram(
        program, {},
        {{"DRAVIK13_HOST", "headless"}, {"DRAVIK13_SCRIPT", "run.script"}, {"LD_DEBUG", "files"}},
        folder_.string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("libc.so"), std::string::npos) << "the dynamic loader told nothing";
    for (const char* library :
         {"dravik13-window", "libSDL2", "libX11", "libxcb", "libwayland", "libdecor", "libasound",
          "libpulse", "libpipewire", "libdbus", "libGL", "libEGL", "libdrm"})
      EXPECT_EQ(run.err.find(library), std::string::npos) << program << " mapped " << library;
  }
}

TEST_F(HeadlessRunTest, TheModeDemoShowsMode13hUntilAKey) {
  RunResult run = RunHeadless(D13_MODE_DEMO, "wait 3\nscreenshot shot.bmp\nkey a\n");
  EXPECT_EQ(run.status, 0) << run.err;
  Picture shot = ReadBmp24(folder_ / "shot.bmp");
  EXPECT_EQ(shot.width, kWidth);
  EXPECT_EQ(shot.height, kHeight);
}

}  // namespace
}  // namespace dravik13::end_to_end
