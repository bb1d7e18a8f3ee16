// Every test picture loaded twice, once through the loaders' and the
// library's fast paths and once through the plain reference versions, on two
// fresh machines alike, at seeded random places on every pixel size: video
// memory, the colour table and every firmware, driver and port request must
// come out the same. A disagreement names the seed (D13_REFERENCE_SEED=N
// repeats the run) and the case.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/workloads.h"
#include "platform/drivers/keyboard.h"
#include "platform/program_end.h"
#include "platform/video_card/video_card.h"
#include "tests/common/request_log.h"
#include "tests/gfx/services_fixture.h"

namespace dravik13::gfx_test {
namespace {

struct Outcome {
  std::vector<std::string> requests;
  std::vector<uint8_t> video;
  platform::DacTable colours{};
  int status = -1;  // the program's end status, -1 when it went on
};

class ReferenceLoadersTest : public ServicesTest {
 protected:
  Outcome Load(const std::filesystem::path& picture, int16_t bits, int16_t x, int16_t y,
               int32_t key, bool reference) {
    config.video.memoryBytes = 4u << 20;
    Build();
    library->UseReferencePaths(reference);
    SetMode(640, 480, bits);
    library->SetSpriteKey(key);
    const std::string name = "PICTURE" + picture.extension().string();
    std::filesystem::copy_file(picture, folder / name,
                               std::filesystem::copy_options::overwrite_existing);
    // A refused picture waits for a key before the program ends.
    machine->keyboard().Push('x', 0x2D);
    Outcome outcome;
    std::optional<d13_testing::RequestLog> log;
    log.emplace(*machine, outcome.requests);
    try {
      const std::string extension = picture.extension().string();
      if (extension == ".bmp")
        services->LoadBmp(name, x, y);
      else if (extension == ".pcx")
        services->LoadPcx(name, x, y);
      else
        services->LoadGif(name, x, y);
    } catch (const platform::ProgramEnd& end) {
      outcome.status = end.status();
    }
    log.reset();
    const auto vram = machine->video().vram();
    outcome.video.assign(vram.begin(), vram.end());
    outcome.colours = machine->video().dac().table();
    return outcome;
  }
};

TEST_F(ReferenceLoadersTest, FastLoadsDrawAndAskAsTheReferenceVersionsDo) {
  const char* given = std::getenv("D13_REFERENCE_SEED");
  const uint64_t seed = given
                            ? std::strtoull(given, nullptr, 0)
                            : uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
  std::cout << "seed " << seed << " (D13_REFERENCE_SEED)\n";
  bench::SplitMix64 random(seed);
  std::vector<std::filesystem::path> pictures;
  for (const char* kind : {"bmp", "pcx", "gif"})
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(D13_TEST_DATA) + "/" + kind))
      if (entry.path().extension() == std::string(".") + kind) pictures.push_back(entry.path());
  std::sort(pictures.begin(), pictures.end());
  ASSERT_GT(pictures.size(), 50u);
  uint32_t compared = 0;
  for (const auto& picture : pictures) {
    for (int16_t bits : {8, 15, 16, 32}) {
      // Near the corner, partly off the screen, or across the bank ends.
      // A GIF takes the right and bottom limits of what it draws instead.
      const bool limits = picture.extension() == ".gif";
      const int16_t x = int16_t(int64_t(random.Next() % 700) - (limits ? -1 : 30));
      const int16_t y = int16_t(int64_t(random.Next() % 520) - (limits ? -1 : 20));
      const int32_t key = random.Next() % 3 == 0 ? int32_t(random.Next() % 4) : -1;
      const Outcome fast = Load(picture, bits, x, y, key, false);
      const Outcome plain = Load(picture, bits, x, y, key, true);
      std::ostringstream where;
      where << "seed " << seed << ", " << picture.filename().string() << " at (" << x << ", " << y
            << ") on " << bits << " bits, key " << key << "\n";
      ASSERT_EQ(fast.status, plain.status) << where.str();
      ASSERT_TRUE(fast.requests == plain.requests)
          << where.str() << d13_testing::FirstDifference(fast.requests, plain.requests);
      ASSERT_TRUE(fast.video == plain.video)
          << where.str() << "video memory, "
          << d13_testing::FirstDifference(fast.video, plain.video);
      ASSERT_TRUE(fast.colours == plain.colours) << where.str() << "colour table";
      ++compared;
    }
  }
  std::cout << compared << " loads compared both ways\n";
}

}  // namespace
}  // namespace dravik13::gfx_test
