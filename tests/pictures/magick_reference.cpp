/*
 * Runs ImageMagick's convert twice on a picture's first frame, for its size and then for its raw
 * pixels, and returns both together, or an empty result when they do not fit each other.
 */
#include "magick_reference.h"

#include <cstdio>
#include <sstream>

namespace dravik13::pictures_test {
namespace {

// The exit status is dropped: a command that fails without output gives the same empty text as a
// pipe that cannot be opened.
std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[65536];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, count);
  ::pclose(pipe);
  return text;
}

// Makes the text a single shell word: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

MagickPicture DecodeWithMagick(const std::filesystem::path& picture) {
  MagickPicture decoded;
  const std::string frame = Quoted(picture.string() + "[0]");
  // -coalesce lays a GIF frame on its logical screen, transparent around it.
  const std::string size =
      Output("convert " + frame + " -coalesce +repage -format '%w %h' info: 2>/dev/null");
  std::istringstream(size) >> decoded.width >> decoded.height;
  const std::string bytes =
      Output("convert " + frame + " -coalesce +repage -depth 8 rgba:- 2>/dev/null");
  decoded.rgba.assign(bytes.begin(), bytes.end());
  if (!decoded.valid()) decoded = {};
  return decoded;
}

}  // namespace dravik13::pictures_test
