#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dravik13::editor::help {

inline constexpr std::string_view kHelpFile = "c:\\velmor~1\\dravik13.txt";
constexpr size_t kLineLimit = 4000;
// What a page can show of a line: 80 characters of 8 pixels.
constexpr size_t kShownColumns = 80;
constexpr int kPageLines = 26;

// The lines of a help text without their line ends (CR LF, LF or CR), at
// most kLineLimit of them, each cut to what a page can show; a NUL shows as a
// blank. A text that ends without a line end still gives its last line.
std::vector<std::string> SplitLines(std::string_view text);

// Line `index` of the text, empty past its end.
std::string_view LineAt(const std::vector<std::string>& lines, long long index);

}  // namespace dravik13::editor::help
