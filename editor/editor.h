#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/cell_grid.h"
#include "editor/editor_state.h"
#include "editor/palette_format.h"
#include "editor/picture_commands.h"
#include "editor/picture_format.h"
#include "editor/picture_import.h"
#include "editor/undo_history.h"

namespace dravik13::platform {
class Machine;
}
namespace dravik13::video {
class Library;
}
namespace dravik13::gfx {
class Services;
}

namespace dravik13::editor {

class Editor;
class DosFileAccess;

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
  int hideDepth_ = 0;
  bool shownBeforeHiding_ = false;
};

// The grid as the tools paint it: an anchor left over from a larger grid must
// not leave cells beyond the current grid that no restore would remove, so
// cells outside it are not painted. Reads go to the screen unchanged.
class ToolGrid : public CellGrid {
 public:
  ToolGrid(CellGrid& screen, const EditorState& state) : screen_(screen), state_(state) {}
  int32_t CellColor(int16_t column, int16_t row) override;
  void PaintCell(int16_t column, int16_t row, int32_t colour) override;
  void HidePointer() override { screen_.HidePointer(); }
  void ShowPointer() override { screen_.ShowPointer(); }

 private:
  CellGrid& screen_;
  const EditorState& state_;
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
  // Ends the program. When "temp.gfx" cannot be written the picture goes to a
  // rescue copy in the user's state folder, and standard output says where
  // and why; only when that fails too is the failure shown and the editor
  // goes on, so the picture can be saved elsewhere, and the next exit leaves
  // whether or not it can write.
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
  // Ctrl+S: the picture into its own file at once; the save prompt when it
  // has none yet.
  void SaveUnderName();
  // SavePicture's prompts and write, the pointer hidden: whether the file was written.
  bool AskAndWritePicture();
  void LoadPicture();
  void LoadPictureFile(const std::string& fileName);
  // The command line's file, or "temp.gfx" when there is one.
  void LoadStartFile();
  // Writes the grid to fileName in the picture-file layout (the exit's
  // "temp.gfx"); false, with the failure on the prompt line, when it could not.
  bool WritePictureFile(const std::string& fileName);
  void LoadPalette();
  // The 8-character name field, typed characters first and blank-padded;
  // nothing when Esc cancelled the entry or the editor was asked to leave.
  std::optional<std::string> ReadFileName(const std::string& prompt);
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
  // Esc: the current tool's anchor, and the preview drawn from it, go; the
  // tool stays.
  void DropAnchor();
  // Ctrl+P: the colour table the editor started with, at once.
  void RestoreStartUpColours();

  // --- Undo and redo of committed changes.
  // Ctrl+Z: undoes the last step; with Shift held (Ctrl+Shift+Z) redoes.
  void UndoKey();
  void Undo();
  void Redo();  // Ctrl+Y
  const UndoHistory& history() const { return history_; }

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
  void RunPixelStroke();
  void CommitShape(CellPoint& anchor,
                   void (Editor::*draw)(int16_t, int16_t, int16_t, int16_t, int32_t),
                   std::string_view stepName);
  void RunPaletteClick();
  // The menu word whose click band holds (x, y), if any.
  static const MenuCommand* MenuCommandAt(int16_t x, int16_t y);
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

  // Undo and redo. The hook at the end of every committed change: the grid
  // as captured into BackupCells becomes the step `name` (see UndoHistory).
  void RecordStep(std::string_view name, bool continuing = false);
  // Clears the grid, outlines and all, and lays the background of a grid of
  // the new size in the outline colour, for cells painted over it next.
  void ReplaceGridArea(int16_t width, int16_t height);
  // Puts a picture of the history on the grid, into BackupCells and
  // PictureCells, at its size.
  void ShowPicture(const PictureSnapshot& picture);
  // Says on the status line what a command just did (ConfirmationText).
  void ShowConfirmation(std::string text);
  // After the mouse is read: a stroke's step ends with its button, and the
  // confirmation gives way to the tool-tips once the user does anything else.
  void TrackInput();

  // The picture's own file (picture_name.cpp).
  // `nameHoldsPicture`: the file of that name was loaded or written by this
  // run; a name made from an imported picture's is not, so the first save
  // into it asks before replacing a file that is there.
  void NamePicture(std::string fileName, bool nameHoldsPicture = true);
  // The picture now in the history is what its file holds.
  void MarkSaved();
  bool Unsaved() const;
  // Tells the machine the window title for the picture as it is now.
  void UpdateTitle();
  // The picture written into `fileName`, which then is its name; false, with
  // the failure shown, when it could not be.
  bool SaveAs(const std::string& fileName);

  // The colour table: a palette's entries into it, and the table the mode
  // set left, kept at start-up for Ctrl+P.
  void ProgramColourTable(const palette_format::PaletteTable& table);
  void KeepStartUpColours();

  // Files and prompts.
  void ShowFileFailure(std::string_view fileName, std::string_view failure);
  [[noreturn]] void EndWithFatalLine(const std::string& line);
  enum class Painted { kNot, kRead, kImported };
  // `mayImport`: a PNG is taken too, converted to the displayed colours.
  Painted PaintPictureFromFile(const std::string& fileName, bool atStartUp, bool mayImport = false);
  // The start file's grid is in place: what follows its painting.
  void FinishStartLoad();
  picture_import::Palette DisplayedPalette();
  // The cells of a PNG in the displayed colours; why there are none, or "".
  std::string ImportPng(std::string_view png, picture_format::Picture& picture);
  enum class Answer { kYes, kNo, kCancel };
  Answer ConfirmOverwrite();
  // Esc in a prompt: the prompt area is cleared and the pointer shown.
  void CancelPrompt();
  void ClearAfterFileCommand();
  std::string PictureFileBytes();
  // The exit's write: "temp.gfx", else a rescue copy; false when neither
  // could be written and the user has not yet been told so.
  bool KeepPictureForExit();
  void KeepReplacedPicture(DosFileAccess& files, const std::string& old, const std::string& bytes);
  bool AdjustGridSize(int16_t& size, const std::string& prompt);

  // Platform services.
  std::string ReadKeyWithoutWaiting();
  std::string ReadCommandLine();
  void ShowGoodbye();
  // Nothing is drawn right of column lastX.
  void Print(int16_t x, int16_t y, const std::string& text, int32_t foreground, int32_t background,
             int16_t lastX = INT16_MAX);
  // Clears the text line from x across `width` pixels to colour 0, then
  // prints within it: a shorter text keeps no tail of the longer one before
  // it, and a longer one reaches no further.
  void PrintOnClearedLine(int16_t x, int16_t y, int16_t width, const std::string& text,
                          int32_t foreground, int32_t background);
  // A line of the prompt area, in the prompts' colours.
  void PrintPromptLine(int16_t y, const std::string& text);
  void ClearPromptArea();

  // Columns and rows the cell arrays can hold of the current grid.
  int CapturedWidth() const;
  int CapturedHeight() const;

  platform::Machine& machine_;
  video::Library& library_;
  gfx::Services& services_;
  ScreenGrid screen_;
  cells::SpeckleRandom speckleRandom_;
  EditorState state_;
  ToolGrid toolGrid_{screen_, state_};
  UndoHistory history_;
  palette_format::PaletteTable startUpColours_{};
  // The exit found neither "temp.gfx" nor a rescue copy writable and said
  // so: the next exit leaves even when they still are not.
  bool leaveUnsaved_ = false;
  // The old "temp.gfx" an exit of this run already put in the history, so an
  // exit tried again after a failed write does not keep it twice.
  std::string keptInHistory_;
  // The file the picture was loaded from or last saved as, as DOS names it
  // ("CAT.GFX"); "" when it has none yet.
  std::string pictureName_;
  bool nameHoldsPicture_ = false;
  // The picture as its file holds it (or as the run started): the window
  // title marks every other one as unsaved.
  PictureSnapshot savedPicture_;
};

}  // namespace dravik13::editor
