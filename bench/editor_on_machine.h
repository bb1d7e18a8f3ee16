#pragma once

// A started editor on a virtual PC of its own, its grid at a given size and
// the pointer parked beside the panel, for the editor's benchmarks.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "editor/editor.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "platform/drivers/mouse_driver.h"
#include "platform/machine.h"
#include "video/library.h"

namespace dravik13::bench {

inline platform::MachineConfig ConfigWithEmptyPicture() {
  const auto folder = std::filesystem::temp_directory_path() / "dravik13-bench";
  std::filesystem::create_directories(folder);
  {
    std::ofstream picture(folder / "temp.gfx", std::ios::binary);
    picture << "Dravik version 2.5\r\n 16  16 \r\n";
    for (int i = 0; i < 17 * 17; ++i) picture << " 0 \r\n";
  }
  platform::MachineConfig config;
  config.dos.currentDirectory = folder;
  return config;
}

struct EditorOnMachine {
  explicit EditorOnMachine(int16_t gridSize)
      : machine(ConfigWithEmptyPicture()),
        library(machine),
        ems(machine),
        services(library, ems, machine),
        editor(machine, library, services) {
    editor.StartUp();
    editor.state().GridWidth = editor.state().GridHeight = gridSize;
    editor.NewPicture();
    machine.mouse().MoveTo(600, 300);
    editor.RunPass();
  }

  platform::Machine machine;
  video::Library library;
  ems::Manager ems;
  gfx::Services services;
  editor::Editor editor;
};

}  // namespace dravik13::bench
