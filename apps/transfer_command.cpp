/*
 * Runs the picture conversions from the command line: it parses the options into a Command, reads
 * the input files whole, hands their bytes to the transfer functions and writes the result. Files
 * are touched only here, the conversion itself working on memory. Output is written only after the
 * conversion has succeeded, so a refused input changes no output file. Each failure ends the run
 * at once with one complaint and its exit status.
 */
#include "apps/transfer_command.h"

#include <optional>
#include <string>
#include <vector>

#include "apps/picture_transfer.h"
#include "apps/whole_file.h"
#include "platform/quit_signal.h"
#include "platform/rescue_copies.h"
#include "platform/scratch_files.h"

namespace dravik13::apps {
namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;
// Far more than any picture or palette file of the editor, or a 40x40 PNG.
constexpr size_t kLargestInput = 16u << 20;

// What the command line asks for, once Parse has checked it. `palette` and `paletteOut` stay empty
// when their options are not given, which is different from an empty name.
struct Command {
  bool exporting = false;
  std::string input, output;
  std::optional<std::string> palette;
  int scale = 1;
  bool transparent = false;
  bool keepIndices = false, fit = false;
  std::optional<std::string> paletteOut;
};

// The command, or what is wrong with the command line.
std::optional<Command> Parse(const ParsedCommandLine& line, std::string& wrong) {
  Command command;
  command.exporting = line.Has("export");
  // Equal answers mean both options or neither, and one test refuses the two cases.
  if (command.exporting == line.Has("import")) {
    wrong = "give either --export or --import";
    return std::nullopt;
  }
  // Options of the other direction are refused here and below, since they would otherwise be
  // ignored without a word. --palette serves both directions and is not tested.
  if (!command.exporting && (line.Has("scale") || line.Has("transparent"))) {
    wrong = "--scale and --transparent go with --export";
    return std::nullopt;
  }
  if (command.exporting &&
      (line.Has("keep-indices") || line.Has("write-palette") || line.Has("fit"))) {
    wrong = "--keep-indices, --write-palette and --fit go with --import";
    return std::nullopt;
  }
  // The tests above leave exactly one of the two options present, so there is a value to take.
  // That value is the input file, and the single operand is the output.
  command.input = *line.Value(command.exporting ? "export" : "import");
  if (line.operands.size() != 1) {
    wrong = command.exporting ? "--export PICTURE.gfx takes one OUT.png"
                              : "--import IN.png takes one OUT.gfx";
    return std::nullopt;
  }
  command.output = line.operands[0];
  command.palette = line.Value("palette");
  if (std::optional<std::string> scale = line.Value("scale")) {
    // Text that is no number, 0 and 65 all end in the same message. ExportPicture checks the range
    // again for its other callers.
    const std::optional<int> value = NumberArgument<int>(*scale);
    if (!value || *value < 1 || *value > transfer::kLargestScale) {
      wrong = "--scale takes a number from 1 to " + std::to_string(transfer::kLargestScale);
      return std::nullopt;
    }
    command.scale = *value;
  }
  command.transparent = line.Has("transparent");
  command.keepIndices = line.Has("keep-indices");
  command.fit = line.Has("fit");
  command.paletteOut = line.Value("write-palette");
  return command;
}

// Hands back the status so that a caller can complain and leave in one return statement.
int Refuse(const ProgramInfo& program, std::ostream& errors, std::string_view file,
           std::string_view reason) {
  Complain(program, std::string(file) + ": " + std::string(reason), errors);
  return kRefused;
}

}  // namespace

// One option from the table is enough, so a lone --scale or --palette also comes here and gets
// Parse's explanation.
bool IsTransferCommand(const ParsedCommandLine& line) {
  for (const Option& option : kTransferOptions)
    if (line.Has(option.longName)) return true;
  return false;
}

int RunTransferCommand(const ProgramInfo& program, const ParsedCommandLine& line,
                       std::ostream& errors) {
  // Both calls come before the first ReplaceWholeFile, so the handlers and the record are set up
  // by the time a file is written.
  platform::InstallEndingSignalHandlers();
  platform::scratch_files::KeepRecordIn(platform::RescueFolderFromEnvironment());
  std::string wrong;
  const std::optional<Command> command = Parse(line, wrong);
  if (!command) {
    Complain(program, wrong, errors);
    return kUsage;
  }
  std::string failure;
  // The limit of 16 << 20 is 16,777,216 bytes, and it holds for the palette file too.
  const std::optional<std::vector<uint8_t>> input =
      ReadWholeFile(command->input, kLargestInput, &failure);
  if (!input) return Refuse(program, errors, command->input, failure);
  std::optional<std::vector<uint8_t>> palette;
  if (command->palette) {
    palette = ReadWholeFile(*command->palette, kLargestInput, &failure);
    if (!palette) return Refuse(program, errors, *command->palette, failure);
  }
  // Only a view into `palette`, which must stay alive and unchanged until the conversion is done.
  std::optional<std::string_view> paletteText;
  if (palette)
    paletteText = std::string_view(reinterpret_cast<const char*>(palette->data()), palette->size());
  std::vector<uint8_t> output;
  if (command->exporting) {
    transfer::ExportRequest request;
    request.picture = std::string_view(reinterpret_cast<const char*>(input->data()), input->size());
    request.palette = paletteText;
    request.scale = command->scale;
    request.transparent = command->transparent;
    transfer::Converted<std::vector<uint8_t>> png = transfer::ExportPicture(request);
    // `paletteAtFault` is set only when a palette was passed, so *command->palette holds a value
    // whenever it is read here. The import below relies on the same rule.
    if (!png.bytes)
      return Refuse(program, errors, png.paletteAtFault ? *command->palette : command->input,
                    png.failure);
    output = std::move(*png.bytes);
  } else {
    // Filled by position, so the order must follow ImportRequest's fields. The last three are all
    // bool, and swapping two of them would still compile.
    transfer::ImportRequest request{*input, paletteText, command->keepIndices, command->fit,
                                    command->paletteOut.has_value()};
    transfer::Converted<transfer::ImportedFiles> files = transfer::ImportPicture(request);
    if (!files.bytes)
      return Refuse(program, errors, files.paletteAtFault ? *command->palette : command->input,
                    files.failure);
    output.assign(files.bytes->picture.begin(), files.bytes->picture.end());
    // The palette file goes out before the picture. If it cannot be written, the function returns
    // here and OUT.gfx is not touched.
    if (command->paletteOut) {
      const std::vector<uint8_t> paletteFile(files.bytes->palette.begin(),
                                             files.bytes->palette.end());
      if (!ReplaceWholeFile(*command->paletteOut, paletteFile, &failure))
        return Refuse(program, errors, *command->paletteOut, "cannot write: " + failure);
    }
  }
  if (!ReplaceWholeFile(command->output, output, &failure))
    return Refuse(program, errors, command->output, "cannot write: " + failure);
  return 0;
}

}  // namespace dravik13::apps
