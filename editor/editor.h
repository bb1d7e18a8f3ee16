#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/cell_grid.h"
#include "editor/editor_state.h"
#include "editor/picture_commands.h"

namespace platform {
class Machine;
}
namespace video {
class Library;
}
namespace gfx {
class Services;
}

namespace editor {

class Editor;

// The drawing grid on the screen: a cell is read from its sample pixel and
// painted by filling its interior, through the video library.
class ScreenGrid : public CellGrid {
 public:
  explicit ScreenGrid(video::Library& library) : library_(library) {}
  int32_t CellColor(int16_t column, int16_t row) override;
  void PaintCell(int16_t column, int16_t row, int32_t colour) override;
  void HidePointer() override;
  void ShowPointer() override;

 private:
  video::Library& library_;
};

// The application: the editor state, the screen it keeps, and every reaction
// to the keyboard and the mouse. It draws only through the graphics services
// and the video library, and reaches DOS, the keyboard and the text screen
// through the machine's software interrupts.
class Editor {
 public:
  static constexpr uint64_t kDefaultSpeckleSeed = 0x44726176696B3133ull;

  Editor(platform::Machine& machine, video::Library& library, gfx::Services& services,
         uint64_t speckleSeed = kDefaultSpeckleSeed);

  EditorState& state() { return state_; }
  const EditorState& state() const { return state_; }

  // --- Start-up, main loop and exit.
  // The program's entry: start-up, then the main loop; it ends only through
  // ExitEditor or a fatal error (platform::ProgramEnd).
  [[noreturn]] void StartEditor();
  // The start-up sequence up to the main loop, for callers that run passes
  // themselves.
  void StartUp();
  [[noreturn]] void MainLoop();
  void RunPass();
  // Ends the program, unless "temp.gfx" cannot be written: then the failure
  // is shown and the editor goes on, so the picture can be saved elsewhere.
  void ExitEditor();

  // --- The grid and the screen layout.
  void NewPicture();
  void CapturePicture();
  void CaptureBackup();
  void RestoreGrid();
  void DrawRealSizePreview();

  // --- Tools.
  void DrawCellBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t colour);
  void DrawCellLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t colour);
  void DrawCellEllipse(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int32_t colour);
  void CopyCells(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  void PasteCells(int16_t column, int16_t row);
  void LightCells(int16_t column, int16_t row);

  // --- Whole-picture commands.
  void FlipVertical();
  void MirrorHorizontal();
  void RotateGrid();
  void FillGrid(int32_t colour);
  void SpeckleFill(int32_t colour);
  void SmoothShades();

  // --- Picture and palette files, prompts and help.
  void SavePicture();
  void LoadPicture();
  void LoadPictureFile(const std::string& fileName);
  // The command line's file, or "temp.gfx" when there is one.
  void LoadStartFile();
  // Writes the grid to fileName in the picture-file layout (the exit's
  // "temp.gfx"); false, with the failure on the prompt line, when it could not.
  bool WritePictureFile(const std::string& fileName);
  void LoadPalette();
  std::string ReadFileName(const std::string& prompt);
  void AskGridSize();
  void ShowHelpFile();

  // --- Commands of the keys and the menu words that take no arguments.
  template <int16_t tool>
  void SelectToolKey() {
    SelectTool(tool);
  }
  void SelectTool(int16_t tool);
  void NewPictureCommand();  // HideMouse, then NewPicture
  void NextColor();
  void PreviousColor();
  void SpeckleWithChosenColor();
  void FillWithChosenColor();
  void TogglePreview();
  void ToggleFillStyle();
  void DumpScreen();
  void SmoothAndBackup();
  void LightAtPointer();

  // A key or a menu band and the command it runs.
  struct Hotkey {
    const char* key;
    void (Editor::*command)();
  };
  struct MenuCommand {
    int16_t firstY, lastY;
    void (Editor::*command)();
  };

 private:
  // Pass steps.
  void DrawGridLines();
  void DrawSidePanel();
  void ReadMouse();
  void RunRubberBandPreviews();
  void RunToolPreview(int16_t tool);
  void RunToolActions();
  void CommitShape(CellPoint& anchor,
                   void (Editor::*draw)(int16_t, int16_t, int16_t, int16_t, int32_t));
  void RunPaletteClick();
  void RunKeyCommand();
  void UpdateMenuHighlight();
  void RunMenuClick();
  void UpdateFillStyleHighlight();
  void RunFillStyleClick();
  void UpdateToolTips();
  void DrawStatusLine();

  // Panel pieces.
  void DrawMenuWords();
  void DrawToolNames();
  void DrawChosenColorMarker(int32_t colour);
  // Draws the marker in the chosen colour itself, which restores that palette
  // square before the colour changes.
  void RestorePaletteMarker();
  void DrawChosenColor();

  // Files and prompts.
  void ShowFileFailure(std::string_view fileName, std::string_view failure);
  [[noreturn]] void EndWithFatalLine(const std::string& line);
  bool PaintPictureFromFile(const std::string& fileName, bool atStartUp);
  bool ConfirmOverwrite();
  bool AdjustGridSize(int16_t& size, const std::string& prompt);

  // Platform services.
  std::string ReadKeyWithoutWaiting();
  std::string ReadCommandLine();
  void ShowGoodbye();
  void Print(int16_t x, int16_t y, const std::string& text, int32_t foreground, int32_t background);

  // Columns and rows the cell arrays can hold of the current grid.
  int CapturedWidth() const;
  int CapturedHeight() const;

  platform::Machine& machine_;
  video::Library& library_;
  gfx::Services& services_;
  ScreenGrid screen_;
  cells::SpeckleRandom speckleRandom_;
  EditorState state_;
};

}  // namespace editor
