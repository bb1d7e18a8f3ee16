// A picture file rewritten in place between loads is loaded exactly as one
// made afresh under its name for each load: on two PCs that load the same
// pictures one after another, the same requests of the firmware and the
// drivers in the same order, the same screen and colour table, the same end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/drivers/keyboard.h"
#include "platform/video_card/video_card.h"
#include "tests/gfx/picture_fixture.h"
#include "tests/scratch_tag.h"

namespace dravik13::gfx_test {
namespace {

namespace fs = std::filesystem;

// The interrupt number and the registers as the observer sees them. Equality covers every field,
// so a differing segment or pointer counts as a different request.
struct Request {
  uint8_t vector;
  uint16_t ax, bx, cx, dx, ds, es;
  bool operator==(const Request&) const = default;
};

struct Outcome {
  std::vector<Request> requests;
  std::vector<uint8_t> screen;
  std::array<Rgb, 256> colours{};
  int status = 0;
};

// One PC with its own current folder. The machine must stay the first member: members are built in
// declaration order, and the library, the EMS manager and the services are constructed from it.
struct Pc {
  static platform::MachineConfig Config(const fs::path& folder) {
    platform::MachineConfig config;
    config.dos.currentDirectory = folder;
    config.video.memoryBytes = 2u << 20;
    return config;
  }
  explicit Pc(const fs::path& folder) : machine(Config(folder)) {}

  platform::Machine machine;
  video::Library library{machine};
  ems::Manager ems{machine};
  gfx::Services services{library, ems, machine};
};

// The screen's depth and the picture's place follow the file's size, as the
// fuzz targets choose them.
Outcome Load(Pc& pc, const std::string& kind, const std::string& name, size_t size) {
  static constexpr int16_t kDepths[] = {8, 15, 16, 32};
  static constexpr int16_t kPlaces[][2] = {{0, 0}, {600, 470}, {-7, -3}, {32767, -32768}};
  platform::Machine& machine = pc.machine;
  // A file of 1078 bytes gives 1078 % 4 = 2, so 16 bits, and 1078 / 4 % 4 = 1, so the place (600,
  // 470). GIFs stay at 8 bits and take no place.
  int16_t width = 640, height = 480, bits = kind == "gif" ? 8 : kDepths[size % 4];
  pc.services.SetVesaMode(width, height, bits);
  auto vram = machine.video().vram();
  std::fill(vram.begin(), vram.end(), uint8_t(0x5A));
  machine.Out(0x3C8, 0);
  // Each entry gets three equal components, its number modulo 64: entry 65 becomes (1, 1, 1). An
  // entry the loader leaves alone is therefore the same on both PCs.
  for (int i = 0; i < 3 * 256; ++i) machine.Out(0x3C9, uint8_t(i / 3 % 64));
  // A refused picture waits for a key. One left over from an earlier load serves again, so keys do
  // not pile up.
  if (!machine.keyboard().HasKey()) machine.keyboard().Push(' ', 0x39);

  Outcome outcome;
  // Set after the mode and colours are prepared, so the list holds the loader's requests. It
  // captures the local outcome by reference and must be removed before the function returns.
  machine.SetInterruptObserver([&](uint8_t vector, const platform::Cpu& in) {
    outcome.requests.push_back({vector, in.ax(), in.bx(), in.cx(), in.dx(), in.ds, in.es});
  });
  const int16_t x = kPlaces[size / 4 % 4][0], y = kPlaces[size / 4 % 4][1];
  try {
    if (kind == "bmp") pc.services.LoadBmp(name, x, y);
    if (kind == "pcx") pc.services.LoadPcx(name, x, y);
    if (kind == "gif") pc.services.LoadGif(name, 640, 480);
  } catch (const platform::ProgramEnd& end) {
    // A load that returns normally leaves the status at 0.
    outcome.status = end.status();
  }
  machine.SetInterruptObserver(nullptr);
  outcome.screen.assign(vram.begin(), vram.end());
  machine.Out(0x3C7, 0);
  for (Rgb& colour : outcome.colours)
    for (uint8_t& component : colour) component = machine.In(0x3C9);
  return outcome;
}

class PictureRewrittenInPlaceTest : public ::testing::TestWithParam<const char*> {
 protected:
  PictureRewrittenInPlaceTest() {
    root = fs::temp_directory_path() / ("d13-rewritten-" + testing_support::ScratchTag());
    fs::create_directories(root / "fresh");
    fs::create_directories(root / "kept");
  }
  ~PictureRewrittenInPlaceTest() override { fs::remove_all(root); }

  fs::path root;
};

TEST_P(PictureRewrittenInPlaceTest, LoadsAsAFileMadeAfresh) {
  const std::string kind = GetParam();
  std::vector<fs::path> pictures;
  for (const auto& entry : fs::directory_iterator(fs::path(D13_TEST_DATA) / kind))
    pictures.push_back(entry.path());
  // Directory order is unspecified; sorting fixes which picture is written over which.
  std::sort(pictures.begin(), pictures.end());
  ASSERT_FALSE(pictures.empty());

  const std::string name = "input." + kind;
  // The descriptor stays open across all loads, so the kept file remains one and the same file
  // while its contents change.
  const int kept = ::open((root / "kept" / name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(kept, 0);
  Pc inPlace(root / "kept"), madeAfresh(root / "fresh");
  // Twice round: each picture is written over the one before it, the first
  // over the last.
  for (int pass = 0; pass < 2; ++pass)
    for (const fs::path& picture : pictures) {
      SCOPED_TRACE(picture.filename().string());
      const std::vector<uint8_t> bytes = DataFile(kind + "/" + picture.filename().string());
      ASSERT_EQ(::pwrite(kept, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
      // A shorter picture would otherwise keep the tail of a longer one: 500 bytes written over
      // 800 leave 300 old ones.
      ASSERT_EQ(::ftruncate(kept, off_t(bytes.size())), 0);
      const Outcome rewritten = Load(inPlace, kind, name, bytes.size());
      // Removing the name first makes the copy a new file; copy_file without options also fails
      // when its target exists. On the first round there is nothing to remove, which is no error.
      fs::remove(root / "fresh" / name);
      fs::copy_file(picture, root / "fresh" / name);
      const Outcome made = Load(madeAfresh, kind, name, bytes.size());
      EXPECT_EQ(rewritten.status, made.status);
      EXPECT_TRUE(rewritten.screen == made.screen);
      EXPECT_TRUE(rewritten.colours == made.colours);
      EXPECT_TRUE(rewritten.requests == made.requests);
      EXPECT_FALSE(made.requests.empty());
      EXPECT_FALSE(made.requests.empty());
    }
  ::close(kept);
}

// Each value serves as data folder, file extension and choice of loader, so a new kind also needs
// its branch in Load.
INSTANTIATE_TEST_SUITE_P(Loaders, PictureRewrittenInPlaceTest,
                         ::testing::Values("bmp", "pcx", "gif"));

}  // namespace
}  // namespace dravik13::gfx_test
