#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// gfxview's command line (the DOS program's, after the options the launcher
// takes): [-m WIDTHxHEIGHTxBITS] FILE [X Y], a FILE with blanks in double
// quotes.
namespace dravik13::apps {

inline constexpr std::string_view kViewerUsage = "Usage: gfxview [-m WIDTHxHEIGHTxBITS] FILE [X Y]";

struct ViewerMode {
  int16_t width = 640, height = 480, bits = 8;
};

struct ViewerRequest {
  std::optional<ViewerMode> mode;  // none: chosen by the picture
  std::string file;
  int16_t x = 0, y = 0;
  bool placed = false;  // X and Y were given
};

// Nothing when the words are not that; bits must be 8, 15, 16 or 32.
std::optional<ViewerRequest> ParseViewerCommandLine(std::string_view tail);

// An argument as the viewer's command line carries it: in double quotes when
// it holds a blank.
std::string QuotedForViewer(const std::string& argument);

}  // namespace dravik13::apps
