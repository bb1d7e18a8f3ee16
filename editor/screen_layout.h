#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "editor/editor_state.h"

// Where everything stands on the 640 x 480 editor screen, and in which colours.
// Texts are 8 pixels a character and 16 pixels high.
namespace dravik13::editor::layout {

constexpr int32_t kOutlineColor = 1;  // cell outlines and the grid background
constexpr int32_t kTextColor = 2;
constexpr int32_t kMarkerColor = 15;  // chosen-colour marker and frame
constexpr int32_t kStatusColor = 9;
constexpr int32_t kHighlightColor = 1;

// The largest grid, 40 by 40 cells, covers 0..320 both ways.
constexpr int16_t kLargestGridEnd = 320;

// Palette entry k is the 8 by 8 square at (350 + 8 (k / 16), 1 + 8 (k mod 16)).
constexpr int16_t kPaletteX = 350;
constexpr int16_t kPaletteY = 1;

// The real-size preview: one pixel per cell from here.
constexpr int16_t kPreviewX = 490;

struct MenuWord {
  int16_t y;
  std::string_view word;
  std::string_view letter;
  std::string_view tip;  // 44 characters, so each covers the one before
};
constexpr int16_t kMenuX = 370;
constexpr std::array<MenuWord, kMenuWordCount> kMenuWords{{
    {130, "New", "n", "Creates a new picture                       "},
    {147, "Save", "s", "Saves the current picture                   "},
    {164, "Load", "l", "Loads a new picture                         "},
    {181, "Exit", "q", "Exits Dravik 13                             "},
    {198, "Help", "h", "Opens the help file                         "},
    {215, "Grid", "g", "Redesignates grid and clears current picture"},
}};

// The hover bands of the menu words, first match winning; they are not the
// click bands, and they do not line up with the words exactly.
struct Band {
  int16_t first, last;
};
constexpr std::array<Band, kMenuWordCount> kMenuHoverBands{{
    {130, 146},
    {147, 163},
    {163, 179},
    {179, 195},
    {195, 211},
    {211, 227},
}};

constexpr int16_t kHeadingX = 370, kHeadingY = 232;
constexpr std::string_view kHeading = "All hotkeys are case insensitive";
constexpr int16_t kToolsHeadingX = 400, kToolsHeadingY = 300;
constexpr std::string_view kToolsHeading = "Tools";

constexpr int16_t kToolX = 400;
constexpr std::array<int16_t, kToolCount> kToolY{317, 334, 351, 368, 385, 402, 419};
constexpr std::array<std::string_view, kToolCount> kToolNames{
    "1. Pixel", "2. Box", "3. Line", "4. Ellipse", "5. Copy", "6. Paste", "7. Lighting"};

constexpr int16_t kFillStyleX = 0, kFillStyleY = 340;

// The chosen colour: a frame, the swatch inside it and the number beside it.
constexpr int16_t kFrameX1 = 350, kFrameY1 = 390, kFrameX2 = 370, kFrameY2 = 410;
constexpr int16_t kNumberX = 371, kNumberY = 391;

// The chosen colour's number, at most " 255", would reach x 402, across the
// first strokes of "5." and "6." in the tool list: it is drawn, and cleared,
// only up to the tool names.
constexpr int16_t kNumberWidth = kToolX - kNumberX;

// The prompt area at the left below the grid, as wide as the largest grid.
// Each of its text lines is cleared across the whole area before it is drawn,
// so a shorter text never shows the tail of a longer one drawn there before.
constexpr int16_t kPromptAreaX1 = 0, kPromptAreaY1 = 320, kPromptAreaX2 = 319, kPromptAreaY2 = 362;
constexpr int16_t kPromptLineWidth = kPromptAreaX2 - kPromptAreaX1 + 1;

constexpr int16_t kStatusX = 0, kStatusY = 464;
// The clearing box runs past the screen's right edge; drawing clips it.
constexpr int16_t kStatusClearX2 = 704, kStatusClearY2 = 480;

constexpr std::string_view kFillStyleTip = "Fill style";
constexpr std::string_view kGridTip = "The drawing grid";
constexpr std::string_view kToolTip = "The selected tool. Press 1 to 7 to select";
constexpr std::string_view kPaletteTip = "The palette";
constexpr std::string_view kChosenColorTip = "The chosen color";

// The top-left corner of palette entry colour's square.
constexpr int16_t MarkerX(int32_t colour) { return int16_t(kPaletteX + 8 * (colour / 16)); }
constexpr int16_t MarkerY(int32_t colour) { return int16_t(kPaletteY + 8 * (colour % 16)); }

}  // namespace dravik13::editor::layout
