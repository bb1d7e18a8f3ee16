// Every shipped sample palette keeps the editor's own screen readable: the
// dravik13 program loads it as a user does, and each text, label, prompt, grid
// line and the help screen is measured, as the screenshots show it, against
// its background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/editor/script_session.h"

namespace dravik13::editor {
namespace {

namespace fs = std::filesystem;

using testing::Shot;

// The relative luminance of an sRGB colour (0xRRGGBB), and the contrast
// ratio of two colours, 1 (the same) to 21 (black and white), as the web's
// accessibility guidelines define them.
double Luminance(uint32_t rgb) {
  auto linear = [](uint32_t channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) +
         0.0722 * linear(rgb & 0xFF);
}

double Contrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Texts need 4.5:1, lines and the pointer 3:1 (the guidelines' figures for
// body text and for the parts of an interface).
constexpr double kText = 4.5, kGraphic = 3.0;

struct Element {
  const char* name;
  const char* shot;
  int x1, y1, x2, y2;
  double least;
};

// Each element's area holds its foreground and its background only.
constexpr Element kElements[] = {
    {"menu word New", "main", 370, 130, 425, 145, kText},
    {"menu word Save under the pointer", "hover", 370, 147, 425, 162, kText},
    {"heading", "main", 370, 232, 625, 247, kText},
    {"heading Tools", "main", 400, 300, 439, 315, kText},
    {"current tool 1. Pixel", "main", 400, 317, 463, 332, kText},
    {"tool 2. Box", "main", 400, 334, 447, 349, kText},
    {"fill-style label", "main", 0, 340, 87, 355, kText},
    {"status line", "main", 0, 464, 127, 479, kText},
    // The fill-style label stands over its first columns.
    {"palette prompt", "main", 88, 330, 255, 345, kText},
    {"grid prompt", "grid", 0, 320, 303, 335, kText},
    {"grid size", "grid", 0, 340, 23, 355, kText},
    {"help screen", "help", 0, 0, 639, 15, kText},
    {"grid lines", "main", 64, 64, 127, 127, kGraphic},
    {"chosen-colour frame", "main", 348, 392, 350, 408, kGraphic},
    // Row 8 of the arrow at (10, 10): black, eight white pixels, black.
    {"pointer", "main", 10, 18, 19, 18, kGraphic},
};

class PaletteReadability : public testing::ScriptSession {
 protected:
  static std::vector<fs::path> ShippedPalettes() {
    std::vector<fs::path> palettes;
    for (const auto& entry :
         fs::directory_iterator(fs::path(D13_SOURCE_DIR) / "data/drive_c" / "velmor~1"))
      if (entry.path().extension() == ".pal") palettes.push_back(entry.path());
    std::sort(palettes.begin(), palettes.end());
    return palettes;
  }

  // The screens of a run that loads the palette `name`: the main screen with
  // the pointer on the grid (its tip on the status line), a menu word under
  // the pointer, the help screen and the grid prompt.
  std::string ScriptFor(const std::string& name) const {
    return "type p\ntype " + name + "\\r\nmove 10 10\nwait 3\n" + Screenshot("main.bmp") +
           "move 401 163\nwait 3\n" + Screenshot("hover.bmp") + "move 600 300\nwait 2\n" +
           "key h\nwait 3\n" + Screenshot("help.bmp") + "key esc\nwait 2\n" + "key g\nwait 3\n" +
           Screenshot("grid.bmp") + "key esc\nwait 2\nkey q\n";
  }
};

TEST_F(PaletteReadability, EveryShippedPaletteKeepsTheInterfaceReadable) {
  const std::vector<fs::path> palettes = ShippedPalettes();
  ASSERT_FALSE(palettes.empty());
  for (const fs::path& palette : palettes) {
    const std::string name = palette.stem().string();
    SCOPED_TRACE(name);
    fs::copy_file(palette, work() / palette.filename(), fs::copy_options::overwrite_existing);
    const Result run = Run(ScriptFor(name));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const Element& element : kElements) {
      const Shot shot = ShotOf(std::string(element.shot) + ".bmp");
      ASSERT_TRUE(shot.ok()) << element.shot;
      std::set<uint32_t> colours;
      for (int y = element.y1; y <= element.y2; ++y)
        for (int x = element.x1; x <= element.x2; ++x) colours.insert(shot.At(x, y));
      ASSERT_LE(colours.size(), 2u) << element.name << ": more than a text and its background";
      const uint32_t first = *colours.begin(), last = *colours.rbegin();
      const double contrast = Contrast(first, last);
      std::ostringstream shown;
      shown << std::hex << first << " and " << last;
      EXPECT_GE(contrast, element.least)
          << element.name << " in " << name << ".pal: " << shown.str() << ", " << contrast << ":1";
    }
  }
}

}  // namespace
}  // namespace dravik13::editor
