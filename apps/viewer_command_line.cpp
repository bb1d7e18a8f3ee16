/*
 * Turns the viewer's command tail into a request, and quotes arguments so that they survive the
 * trip. The tail is first split into words, then read strictly from left to right: an optional
 * mode, the file, an optional position. Words are views into the tail, so the file name is copied
 * into the request.
 */
#include "apps/viewer_command_line.h"

#include <vector>

#include "apps/command_line.h"

namespace dravik13::apps {
namespace {

// Words between blanks; a word in double quotes may hold blanks (a file name).
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (true) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return words;
    // A quote counts only at the start of a word; inside one it is an ordinary character. Without
    // a closing quote the word runs to the end of the text.
    if (text[at] == '"') {
      const size_t close = text.find('"', at + 1);
      const size_t end = close == std::string_view::npos ? text.size() : close;
      words.push_back(text.substr(at + 1, end - at - 1));
      at = std::min(end + 1, text.size());
      continue;
    }
    const size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
}

// "800x600x32", the x in either case.
std::optional<ViewerMode> Mode(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The loop goes one past the last character so that the end closes the last part: "800x600x32"
  // is cut at 3, 7 and 10.
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == 'x' || text[i] == 'X') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  if (parts.size() != 3) return std::nullopt;
  const std::optional<int16_t> width = NumberArgument<int16_t>(parts[0]),
                               height = NumberArgument<int16_t>(parts[1]),
                               bits = NumberArgument<int16_t>(parts[2]);
  if (!width || !height || !bits || *width <= 0 || *height <= 0) return std::nullopt;
  if (*bits != 8 && *bits != 15 && *bits != 16 && *bits != 32) return std::nullopt;
  return ViewerMode{*width, *height, *bits};
}

}  // namespace

std::string QuotedForViewer(const std::string& argument) {
  return argument.find(' ') == std::string::npos ? argument : '"' + argument + '"';
}

std::optional<ViewerRequest> ParseViewerCommandLine(std::string_view tail) {
  std::vector<std::string_view> words = Words(tail);
  ViewerRequest request;
  size_t next = 0;
  if (next < words.size() && (words[next] == "-m" || words[next] == "-M")) {
    if (next + 1 >= words.size()) return std::nullopt;
    request.mode = Mode(words[next + 1]);
    if (!request.mode) return std::nullopt;
    next += 2;
  }
  // Refuses unknown options and a second -m. Words has already removed the quotes, so a quoted
  // name starting with a dash is refused too.
  if (next >= words.size() || words[next].starts_with('-')) return std::nullopt;
  request.file = std::string(words[next++]);
  if (next == words.size()) return request;
  // X and Y come as a pair: a lone X or a third word is refused.
  if (next + 2 != words.size()) return std::nullopt;
  const std::optional<int16_t> x = NumberArgument<int16_t>(words[next]),
                               y = NumberArgument<int16_t>(words[next + 1]);
  if (!x || !y) return std::nullopt;
  // `placed` tells a given 0 0 from the defaults.
  request.x = *x, request.y = *y, request.placed = true;
  return request;
}

}  // namespace dravik13::apps
