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
#include "editor/picture_import.h"
#include "editor/screen_layout.h"
#include "gfx/dac_widening.h"
#include "pictures/formats.h"
#include "platform/machine.h"
#include "video/library.h"

namespace dravik13::editor {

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

// Whether two picture files hold the same picture, whatever their spacing.
bool SamePicture(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const picture_format::ReadResult first = picture_format::ReadPicture(a);
  const picture_format::ReadResult second = picture_format::ReadPicture(b);
  if (first.fault != picture_format::ReadFault::kNone ||
      second.fault != picture_format::ReadFault::kNone)
    return false;
  const picture_format::Picture &p = first.picture, &q = second.picture;
  if (p.width != q.width || p.height != q.height) return false;
  // The screen shows the low 8 bits of a value, and the exit writes those.
  for (int c = 0; c < p.width; ++c)
    for (int r = 0; r < p.height; ++r)
      if ((p.at(c, r) & 0xFF) != (q.at(c, r) & 0xFF)) return false;
  return true;
}

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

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
  const std::string file =
      FileNameWithExtension(NameInField(*field), picture_format::kPictureExtension);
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
  if (!SaveAs(file)) return false;
  ClearAfterFileCommand();
  return true;
}

bool Editor::SaveAs(const std::string& fileName) {
  if (!WritePictureFile(fileName)) return false;
  NamePicture(fileName);
  MarkSaved();
  ShowConfirmation("Saved " + DosSpelling(fileName));
  return true;
}

void Editor::SaveUnderName() {
  if (pictureName_.empty()) return SavePicture();
  library_.HideMouse();
  if (!nameHoldsPicture_) {
    DosFileAccess files(machine_);
    const FileResult<uint32_t> length = files.Length(pictureName_);
    if (length.ok() && length.value > 0) {
      const Answer answer = ConfirmOverwrite();
      if (answer == Answer::kCancel) return CancelPrompt();
      if (answer == Answer::kNo) return library_.ShowMouse();
      ClearAfterFileCommand();
    }
  }
  SaveAs(pictureName_);
  library_.ShowMouse();
  CapturePicture();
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
  const std::string file =
      FileNameWithExtension(NameInField(*field), picture_format::kPictureExtension);
  {
    DosFileAccess files(machine_);
    const FileResult<uint32_t> length = files.Length(file);
    if (IsMissingFile(length.error) || (length.ok() && length.value == 0)) {
      PrintPromptLine(kMessageY, std::string(kFileDoesNotExist));
      return library_.ShowMouse();
    }
    if (!length.ok()) {
      ShowFileFailure(file, FailureText(length.error));
      return library_.ShowMouse();
    }
  }
  if (PaintPictureFromFile(file, false) == Painted::kNot) return library_.ShowMouse();
  ClearAfterFileCommand();
  library_.ShowMouse();
  CaptureBackup();
  RecordStep("load");
  NamePicture(file);
  MarkSaved();
  ShowConfirmation("Loaded " + DosSpelling(file));
}

void Editor::LoadStartFile() {
  const std::string commandLine = ReadCommandLine();
  if (!commandLine.empty()) {
    // A PNG named at start comes in converted; saving it makes a picture
    // file of the same name beside it, in small letters as the PNG's name
    // most likely is (the command line comes in capitals, and a new file
    // takes its name as given).
    const bool imported = PaintPictureFromFile(commandLine, true, true) == Painted::kImported;
    FinishStartLoad();
    if (imported) return NamePicture(DosLowerCase(WithExtension(commandLine, ".gfx")), false);
    return NamePicture(commandLine);
  }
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
  FinishStartLoad();
}

void Editor::FinishStartLoad() {
  ClearAfterFileCommand();
  library_.ShowMouse();
  CaptureBackup();
}

// Reads the whole file, then clears the old grid and paints the new one. A
// file that cannot be read whole changes nothing: at start-up it ends the
// program, later it is reported on the prompt line.
Editor::Painted Editor::PaintPictureFromFile(const std::string& fileName, bool atStartUp,
                                             bool mayImport) {
  std::string failure;
  picture_format::Picture picture;
  bool imported = false;
  {
    DosFileAccess files(machine_);
    const FileResult<std::string> file = files.ReadAll(fileName, kLargestPictureFile);
    if (!file.ok()) {
      failure = FailureText(file.error);
    } else if (mayImport && pictures::LooksLikePng(AsBytes(file.value))) {
      imported = true;
      failure = ImportPng(file.value, picture);
    } else {
      picture_format::ReadResult read = picture_format::ReadPicture(file.value);
      failure = picture_format::FaultText(read.fault);
      picture = std::move(read.picture);
    }
  }
  if (!failure.empty()) {
    if (atStartUp) EndWithFatalLine(fileName + ": " + failure);
    ShowFileFailure(fileName, failure);
    return Painted::kNot;
  }
  ReplaceGridArea(picture.width, picture.height);
  for (int16_t c = 0; c < picture.width; ++c)
    for (int16_t r = 0; r < picture.height; ++r) screen_.PaintCell(c, r, picture.at(c, r));
  return imported ? Painted::kImported : Painted::kRead;
}

// The colours of the display's table now, as a PNG's colours are matched
// against them: read back through the colour table's ports.
picture_import::Palette Editor::DisplayedPalette() {
  constexpr uint16_t kDacReadIndex = 0x3C7, kDacData = 0x3C9;
  picture_import::Palette palette;
  machine_.Out(kDacReadIndex, 0);
  for (pictures::Rgb& colour : palette) {
    colour.red = gfx::WidenDac(machine_.In(kDacData));
    colour.green = gfx::WidenDac(machine_.In(kDacData));
    colour.blue = gfx::WidenDac(machine_.In(kDacData));
  }
  return palette;
}

std::string Editor::ImportPng(std::string_view png, picture_format::Picture& picture) {
  const pictures::Decoded decoded = picture_import::DecodePng(AsBytes(png), {});
  if (!decoded) return decoded.reason();
  picture = picture_import::CellsOf(decoded.image(), DisplayedPalette(), false);
  return "";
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

// "temp.gfx" may hold the picture of an earlier run that was never saved
// elsewhere: before the exit replaces it with another picture, the old one
// goes to the history of replaced pictures, so no moment of the replacement
// holds it nowhere. When that cannot be done the exit still leaves, as it
// always has, and says what was not kept.
void Editor::KeepReplacedPicture(DosFileAccess& files, const std::string& old,
                                 const std::string& bytes) {
  if (old.empty() || SamePicture(old, bytes) || old == keptInHistory_) return;
  const std::optional<platform::RescueCopy> copy =
      machine_.KeepHistoryCopy("temp", picture_format::kPictureExtension, old);
  if (copy && copy->ok()) keptInHistory_ = old;
  if (copy && !copy->ok())
    files.Say("The picture temp.gfx held before was not kept (" + copy->failure + ")\n");
}

// Leaving must never trap the user nor drop the picture unasked: what
// "temp.gfx" cannot hold goes to a rescue copy outside the DOS drives, and
// when that fails too the user is told once; the next exit tries both again
// and leaves whatever comes of it.
bool Editor::KeepPictureForExit() {
  const std::string bytes = PictureFileBytes();
  DosFileAccess files(machine_);
  const FileResult<std::string> old = files.ReadAll(kTempFile, kLargestPictureFile);
  if (old.ok()) KeepReplacedPicture(files, old.value, bytes);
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

}  // namespace dravik13::editor
