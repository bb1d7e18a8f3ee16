#pragma once

// The dravik13 program run headless on scripts, as a user would drive it, in
// a folder of its own with drive C a copy of the shipped one: what it leaves
// is read from its files and its screenshots.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dravik13::editor::testing {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 24-bit screenshot, read as 0xRRGGBB pixels.
class Shot {
 public:
  explicit Shot(const fs::path& file) : bytes_(ReadAll(file)) {
    if (bytes_.size() < 54 || bytes_[0] != 'B' || bytes_[1] != 'M') return;
    offset_ = Word32(10);
    width_ = int(Word32(18));
    height_ = int(Word32(22));
    stride_ = (size_t(width_) * 3 + 3) & ~size_t(3);
    ok_ = width_ == 640 && height_ == 480 && offset_ + stride_ * size_t(height_) <= bytes_.size();
  }
  bool ok() const { return ok_; }
  uint32_t At(int x, int y) const {
    const size_t at = offset_ + size_t(height_ - 1 - y) * stride_ + size_t(x) * 3;
    return uint32_t(uint8_t(bytes_[at + 2])) << 16 | uint32_t(uint8_t(bytes_[at + 1])) << 8 |
           uint8_t(bytes_[at]);
  }
  // The middle of palette entry k's square, and of grid cell (c, r).
  uint32_t Entry(int k) const { return At(350 + 8 * (k / 16) + 4, 1 + 8 * (k % 16) + 4); }
  uint32_t CellAt(int c, int r) const { return At(8 * c + 4, 8 * r + 4); }
  // The pixels of a band 16 rows high from y, x from x1 to x2.
  std::vector<uint32_t> Band(int y, int x1 = 0, int x2 = 639) const {
    std::vector<uint32_t> pixels;
    for (int row = y; row < y + 16; ++row)
      for (int x = x1; x <= x2; ++x) pixels.push_back(At(x, row));
    return pixels;
  }
  bool BandIsBlank(int y, int x1, int x2) const {
    for (uint32_t pixel : Band(y, x1, x2))
      if (pixel != At(x1, y) || pixel != Entry(0)) return false;
    return true;
  }

 private:
  uint32_t Word32(size_t at) const {
    return uint32_t(uint8_t(bytes_[at])) | uint32_t(uint8_t(bytes_[at + 1])) << 8 |
           uint32_t(uint8_t(bytes_[at + 2])) << 16 | uint32_t(uint8_t(bytes_[at + 3])) << 24;
  }
  std::string bytes_;
  size_t offset_ = 0, stride_ = 0;
  int width_ = 0, height_ = 0;
  bool ok_ = false;
};

// The picture file of a grid in which only the given cells are painted.
struct Painted {
  int c, r, colour;
};
inline std::string PictureFile(int width, int height, const std::vector<Painted>& cells) {
  std::string file =
      "Dravik version 2.5\r\n " + std::to_string(width) + "  " + std::to_string(height) + " \r\n";
  for (int c = 0; c <= width; ++c) {
    for (int r = 0; r <= height; ++r) {
      int colour = 0;
      for (const Painted& p : cells)
        if (p.c == c && p.r == r) colour = p.colour;
      file += " " + std::to_string(colour) + " \r\n";
    }
  }
  return file;
}

class ScriptSession : public ::testing::Test {
 protected:
  ScriptSession() {
    std::string pattern = (fs::temp_directory_path() / "dravik13-day.XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::create_directories(work());
    fs::create_directories(shots());
    fs::copy(fs::path(D13_SOURCE_DIR) / "data/drive_c", root_ / "drive_c",
             fs::copy_options::recursive);
    fs::copy(fs::path(D13_SOURCE_DIR) / "data/drive_c/velmor~1/grey.pal", work() / "grey.pal");
  }
  ~ScriptSession() override { fs::remove_all(root_); }

  fs::path work() const { return root_ / "work"; }
  fs::path shots() const { return root_ / "shots"; }
  // XDG_STATE_HOME of the runs, so no rescue copy lands in the real one.
  fs::path state() const { return root_ / "state"; }
  // The rescue copies made so far.
  std::vector<fs::path> RescueCopies() const {
    std::vector<fs::path> copies;
    std::error_code error;
    // The rescue copies only: the history of replaced pictures is a folder beside them.
    for (const auto& entry : fs::directory_iterator(state() / "dravik13", error))
      if (entry.is_regular_file()) copies.push_back(entry.path());
    return copies;
  }
  Shot ShotOf(const std::string& name) const { return Shot(shots() / name); }

  struct Result {
    int status = -1;
    std::string out, err;
  };
  // Runs the program on `script` in the work folder (or `folder`); `prefix`
  // goes before the program on the command line (to run it as another user).
  Result Run(const std::string& script, const std::string& arguments = "",
             const std::string& prefix = "", const fs::path& folder = {}) {
    const fs::path scriptFile = root_ / "script.txt";
    std::ofstream(scriptFile) << script;
    const fs::path program = fs::path(D13_BINARY_DIR) / "apps" / "dravik13";
    const std::string command =
        "cd '" + (folder.empty() ? work() : folder).string() +
        "' && DRAVIK13_HOST=headless DRAVIK13_SCRIPT='" + scriptFile.string() +
        "' DRAVIK13_DRIVE_C='" + (root_ / "drive_c").string() + "' XDG_STATE_HOME='" +
        state().string() + "' timeout 60 " + prefix + " '" + program.string() + "' " + arguments +
        " >'" + (root_ / "out").string() + "' 2>'" + (root_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    Result result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadAll(root_ / "out");
    result.err = ReadAll(root_ / "err");
    return result;
  }
  // A screenshot command for the script.
  std::string Screenshot(const std::string& name) const {
    return "screenshot " + (shots() / name).string() + "\n";
  }
  std::vector<std::string> FilesInWork() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path root_;
};

}  // namespace dravik13::editor::testing
