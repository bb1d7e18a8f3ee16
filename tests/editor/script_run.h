#pragma once

// The dravik13 program run headless on a script in a folder of its own, and
// the screenshots it takes read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"

namespace dravik13::editor::testing {

namespace fs = std::filesystem;

inline const ProcessFolder kScriptRunFolder("dravik13-end-to-end");

// A 24-bit screenshot, read as 0xRRGGBB pixels.
class Screenshot {
 public:
  explicit Screenshot(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
    if (bytes_.size() < 54 || bytes_[0] != 'B' || bytes_[1] != 'M') return;
    offset_ = Word32(10);
    width_ = int32_t(Word32(18));
    height_ = int32_t(Word32(22));
    const uint16_t bits = uint16_t(bytes_[28] | bytes_[29] << 8);
    stride_ = (size_t(width_) * 3 + 3) & ~size_t(3);
    ok_ = bits == 24 && width_ > 0 && height_ > 0 &&
          offset_ + stride_ * size_t(height_) <= bytes_.size();
  }
  bool ok() const { return ok_; }
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t At(int x, int y) const {
    const size_t at = offset_ + size_t(height_ - 1 - y) * stride_ + size_t(x) * 3;
    return uint32_t(bytes_[at + 2]) << 16 | uint32_t(bytes_[at + 1]) << 8 | bytes_[at];
  }
  // What palette entry k looks like: the middle of its square in the palette.
  uint32_t Entry(int k) const { return At(350 + 8 * (k / 16) + 4, 1 + 8 * (k % 16) + 4); }
  // The centre of grid cell (c, r).
  uint32_t CellAt(int c, int r) const { return At(8 * c + 4, 8 * r + 4); }

 private:
  uint32_t Word32(size_t at) const {
    return uint32_t(bytes_[at]) | uint32_t(bytes_[at + 1]) << 8 | uint32_t(bytes_[at + 2]) << 16 |
           uint32_t(bytes_[at + 3]) << 24;
  }
  std::vector<uint8_t> bytes_;
  size_t offset_ = 0, stride_ = 0;
  int32_t width_ = 0, height_ = 0;
  bool ok_ = false;
};

struct ScriptRun {
  int status = -1;
  std::string out, err;
  fs::path folder;
  Screenshot Shot(const std::string& name) const { return Screenshot(folder / name); }
};

inline std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the editor in a folder of its own that holds an empty start picture.
inline ScriptRun RunScript(const std::string& name, const std::string& script) {
  ScriptRun run;
  run.folder = kScriptRunFolder.path() / name;
  fs::remove_all(run.folder);
  fs::create_directories(run.folder);
  testing::WriteEmptyPicture(run.folder / "temp.gfx");
  std::ofstream(run.folder / "script.txt") << script;
  const fs::path program = fs::path(D13_BINARY_DIR) / "apps" / "dravik13";
  const std::string command =
      "cd '" + run.folder.string() +
      "' && DRAVIK13_HOST=headless DRAVIK13_SCRIPT=script.txt XDG_STATE_HOME='" +
      (run.folder / "state").string() + "' '" + program.string() + "' >out.txt 2>err.txt";
  const int result = std::system(command.c_str());
  run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  run.out = ReadAll(run.folder / "out.txt");
  run.err = ReadAll(run.folder / "err.txt");
  return run;
}

}  // namespace dravik13::editor::testing
