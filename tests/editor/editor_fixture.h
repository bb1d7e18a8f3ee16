#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "editor/editor.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/drivers/keyboard.h"
#include "platform/drivers/mouse_driver.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "tests/scratch_tag.h"
#include "video/library.h"
#include "video/surface_state.h"

namespace dravik13::editor::testing {

// An empty 16 by 16 picture file: two header lines and 17 x 17 zeros.
inline void WriteEmptyPicture(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "Dravik version 2.5\r\n 16  16 \r\n";
  for (int i = 0; i < 17 * 17; ++i) out << " 0 \r\n";
}

// The folder this test process keeps its tests' files in: one of its own, so
// that test runs of other build trees at the same time never share a file,
// and removed when the process ends.
class ProcessFolder {
 public:
  explicit ProcessFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              (name + "." + testing_support::ScratchTag())) {}
  ~ProcessFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
inline const ProcessFolder kEditorTestFolder("dravik13-editor-tests");

// A folder of its own for each test, holding the start picture.
inline platform::MachineConfig ConfigInFreshFolder() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path folder =
      kEditorTestFolder.path() / (std::string(test->test_suite_name()) + "." + test->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  WriteEmptyPicture(folder / "temp.gfx");
  platform::MachineConfig config;
  config.dos.currentDirectory = folder;
  return config;
}

// A virtual PC with the library, the services and an editor on it, started up
// and ready for passes. Input goes in through the keyboard and the mouse
// driver, as a host delivers it; what the editor left is read back with
// GetPixel.
class EditorFixture : public ::testing::Test {
 protected:
  EditorFixture()
      : machine(ConfigInFreshFolder()),
        library(machine),
        ems(machine),
        services(library, ems, machine),
        editor(machine, library, services) {}

  void SetUp() override { editor.StartUp(); }

  EditorState& state() { return editor.state(); }

  void Pass(int count = 1) {
    for (int i = 0; i < count; ++i) editor.RunPass();
  }
  void Key(char c) { machine.keyboard().Push(uint8_t(c), 0); }
  void KeyPass(char c) {
    Key(c);
    Pass();
  }
  void ExtendedKeyPass(uint8_t scan) {
    machine.keyboard().Push(0, scan);
    Pass();
  }
  // The mouse moves; two passes see it, so the previews of the move have run.
  void MoveTo(int x, int y) {
    machine.mouse().MoveTo(x, y);
    Pass(2);
  }
  void MoveToCell(int c, int r) { MoveTo(8 * c + 4, 8 * r + 4); }
  void Press(uint16_t buttons) {
    machine.mouse().SetButtons(buttons);
    Pass();
  }
  void Click(uint16_t button) {
    Press(button);
    Press(0);
  }
  void LeftClickCell(int c, int r) {
    MoveToCell(c, r);
    Click(1);
  }
  void RightClickCell(int c, int r) {
    MoveToCell(c, r);
    Click(2);
  }
  // Chooses a colour the way a user does: a click on its palette square.
  void ChooseColor(int k) {
    MoveTo(351 + 8 * (k / 16) + 3, 1 + 8 * (k % 16) + 3);
    Click(1);
  }
  // Moves the pointer away from the grid and the panel, so it covers nothing
  // a test reads.
  void Park() { MoveTo(600, 300); }

  int32_t Pixel(int x, int y) { return library.GetPixel(int16_t(x), int16_t(y)); }
  // What `read` finds on the screen under the pointer, which stays on top of
  // all the passes draw.
  template <typename F>
  auto UnderPointer(F&& read) {
    const bool shown = library.state().pointerVisible != 0;
    if (shown) library.HideMouse();
    auto result = read();
    if (shown) library.ShowMouse();
    return result;
  }
  // The colour of grid cell (c, r) when its whole interior holds it, else -2,
  // under the pointer.
  int32_t Cell(int c, int r) {
    return UnderPointer([&] {
      const int32_t colour = Pixel(8 * c + 1, 8 * r + 1);
      for (int x = 8 * c + 1; x <= 8 * c + 7; ++x)
        for (int y = 8 * r + 1; y <= 8 * r + 7; ++y)
          if (Pixel(x, y) != colour) return -2;
      return colour;
    });
  }
  // The exit status an action ends the program with, or -1 when it returns.
  template <typename F>
  int EndStatus(F&& action) {
    try {
      action();
    } catch (const platform::ProgramEnd& end) {
      return end.status();
    }
    return -1;
  }

  platform::Machine machine;
  video::Library library;
  ems::Manager ems;
  gfx::Services services;
  Editor editor;
};

}  // namespace dravik13::editor::testing
