// Picture files (".gfx"): the save and load commands, the start-up reader and
// the writer the exit uses. A file is read whole and checked before the grid
// is touched, and written whole beside the old one before it takes its place,
// so a failure of either kind leaves the picture and the old file as they were.
#include <string>

#include "editor/cell_grid.h"
#include "editor/dos_file_access.h"
#include "editor/editor.h"
#include "editor/file_name_prompt.h"
#include "editor/picture_format.h"
#include "editor/screen_layout.h"
#include "platform/machine.h"
#include "video/library.h"

namespace editor {

namespace {

constexpr std::string_view kTempFile = "temp.gfx";
// Far more than the largest picture's 1681 values take in any spacing.
constexpr size_t kLargestPictureFile = 1 << 20;

constexpr std::string_view kFileDoesNotExist = "File doesn't exist!               ";
constexpr std::string_view kOverwriteQuestion = "File already exists! Overwrite?(Y/N)";

// What a successful load or save clears: the prompt line and the name field,
// across the whole prompt area, so no tail of the overwrite question stays.
constexpr int16_t kDoneClearY1 = 330, kDoneClearY2 = 362;
constexpr int16_t kMessageY = 328;
constexpr int16_t kQuestionY = 330;
// Below the prompt area, clear of the fill-style label, when the exit could
// keep the picture nowhere; it stays, as it stays true for the rest of the run.
constexpr int16_t kUnsavedNoteX = 0, kUnsavedNoteY = 366;
constexpr std::string_view kLeaveUnsavedNote = "No rescue copy: q leaves unsaved";

}  // namespace

void Editor::ClearAfterFileCommand() {
  library_.FillBox(layout::kPromptAreaX1, kDoneClearY1, layout::kPromptAreaX2, kDoneClearY2, 0);
}

void Editor::SavePicture() {
  bool written = false;
  {
    PointerHidden hidden(screen_);
    written = AskAndWritePicture();
  }
  if (written) CapturePicture();
}

bool Editor::AskAndWritePicture() {
  const std::optional<std::string> field = ReadFileName("Please give your picture a name");
  if (!field) {
    ClearPromptArea();
    return false;
  }
  // A blank name would make ".gfx", a file no load can name: nothing is saved.
  if (NameInField(*field).empty()) return false;
  const std::string file = NameInField(*field) + std::string(picture_format::kPictureExtension);
  {
    DosFileAccess files(machine_);
    const FileResult<uint32_t> length = files.Length(file);
    if (!length.ok() && !IsMissing(length.error)) {
      ShowFileFailure(file, FailureText(length.error));
      return false;
    }
    if (length.ok() && length.value > 0) {
      const Answer answer = ConfirmOverwrite();
      if (answer == Answer::kCancel) ClearPromptArea();
      if (answer != Answer::kYes) return false;
    }
  }
  if (!WritePictureFile(file)) return false;
  ClearAfterFileCommand();
  return true;
}

// Asks until the answer is Y or N, either case; Esc, or a request to leave,
// cancels.
Editor::Answer Editor::ConfirmOverwrite() {
  for (;;) {
    PrintPromptLine(kQuestionY, std::string(kOverwriteQuestion));
    const std::string key = ReadKeyWithoutWaiting();
    if (machine_.QuitRequested() || key == std::string(1, kEscapeKey)) return Answer::kCancel;
    if (key == "y" || key == "Y") return Answer::kYes;
    if (key == "n" || key == "N") return Answer::kNo;
  }
}

void Editor::LoadPicture() {
  library_.HideMouse();
  const std::optional<std::string> field = ReadFileName("Please enter the picture to load");
  if (!field) return CancelPrompt();
  if (NameInField(*field).empty()) return library_.ShowMouse();
  const std::string file = NameInField(*field) + std::string(picture_format::kPictureExtension);
  {
    DosFileAccess files(machine_);
    const FileResult<uint32_t> length = files.Length(file);
    if (IsMissing(length.error) || (length.ok() && length.value == 0)) {
      PrintPromptLine(kMessageY, std::string(kFileDoesNotExist));
      return library_.ShowMouse();
    }
    if (!length.ok()) {
      ShowFileFailure(file, FailureText(length.error));
      return library_.ShowMouse();
    }
  }
  if (!PaintPictureFromFile(file, false)) return library_.ShowMouse();
  ClearAfterFileCommand();
  library_.ShowMouse();
  CaptureBackup();
  RecordStep("load");
}

void Editor::LoadStartFile() {
  const std::string commandLine = ReadCommandLine();
  if (!commandLine.empty()) return LoadPictureFile(commandLine);
  // The first run has no "temp.gfx" yet: it keeps the empty picture.
  if (IsMissing(DosFileAccess(machine_).Length(kTempFile).error)) {
    ClearAfterFileCommand();
    library_.ShowMouse();
    CaptureBackup();
    return;
  }
  LoadPictureFile(std::string(kTempFile));
}

void Editor::LoadPictureFile(const std::string& fileName) {
  PaintPictureFromFile(fileName, true);
  ClearAfterFileCommand();
  library_.ShowMouse();
  CaptureBackup();
}

// Reads the whole file, then clears the old grid and paints the new one. A
// file that cannot be read whole changes nothing: at start-up it ends the
// program, later it is reported on the prompt line.
bool Editor::PaintPictureFromFile(const std::string& fileName, bool atStartUp) {
  std::string failure;
  picture_format::ReadResult read;
  {
    DosFileAccess files(machine_);
    const FileResult<std::string> file = files.ReadAll(fileName, kLargestPictureFile);
    if (file.ok()) {
      read = picture_format::ReadPicture(file.value);
      failure = picture_format::FaultText(read.fault);
    } else {
      failure = FailureText(file.error);
    }
  }
  if (!failure.empty()) {
    if (atStartUp) EndWithFatalLine(fileName + ": " + failure);
    ShowFileFailure(fileName, failure);
    return false;
  }
  const picture_format::Picture& picture = read.picture;
  ReplaceGridArea(picture.width, picture.height);
  for (int16_t c = 0; c < picture.width; ++c)
    for (int16_t r = 0; r < picture.height; ++r) screen_.PaintCell(c, r, picture.at(c, r));
  return true;
}

std::string Editor::PictureFileBytes() {
  return picture_format::WritePicture(
      state_.GridWidth, state_.GridHeight,
      [this](int16_t c, int16_t r) { return screen_.CellColor(c, r); });
}

bool Editor::WritePictureFile(const std::string& fileName) {
  const FileError error = DosFileAccess(machine_).Replace(fileName, PictureFileBytes());
  if (error == FileError::kNone) return true;
  ShowFileFailure(fileName, FailureText(error));
  return false;
}

// Leaving must never trap the user nor drop the picture unasked: what
// "temp.gfx" cannot hold goes to a rescue copy outside the DOS drives, and
// when that fails too the user is told once; the next exit tries both again
// and leaves whatever comes of it.
bool Editor::KeepPictureForExit() {
  const std::string bytes = PictureFileBytes();
  DosFileAccess files(machine_);
  const FileError error = files.Replace(kTempFile, bytes);
  if (error == FileError::kNone) return true;
  const std::string why = FailureText(error);
  const platform::RescueCopy copy =
      machine_.KeepRescueCopy("temp", picture_format::kPictureExtension, bytes);
  const std::string notWritten = std::string(kTempFile) + " was not written (" + why + ")";
  if (copy.ok()) {
    files.Say(notWritten + "; the picture is kept in " + copy.path.string() + "\n");
    return true;
  }
  const std::string nowhere = notWritten + ", nor a rescue copy (" + copy.failure + ")";
  if (leaveUnsaved_) {
    files.Say(nowhere + "; left without saving the picture\n");
    return true;
  }
  files.Say(nowhere + "; leaving again leaves without saving\n");
  ShowFileFailure(kTempFile, why);
  Print(kUnsavedNoteX, kUnsavedNoteY, std::string(kLeaveUnsavedNote), layout::kOutlineColor, 0);
  leaveUnsaved_ = true;
  return false;
}

}  // namespace editor
