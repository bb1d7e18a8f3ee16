/*
 * Runs a program, reduces its return or exception to an exit status, then tells the host and
 * prints the text screen.
 */
#include "platform/hosts/program_runner.h"

#include <exception>
#include <ostream>

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/video_card/display.h"

namespace dravik13::platform {
namespace {

int StatusOfRun(Machine& machine, const Program& program, std::ostream& err) {
  try {
    program(machine);
    return kExitNormal;
  } catch (const ProgramEnd& end) {
    // Handlers are tried in order, so a ProgramEnd keeps its own status whatever the next one
    // would match.
    return end.status();
  } catch (const std::exception& failure) {
    // A fault of the virtual PC itself (out of host memory and the like).
    err << "internal error: " << failure.what() << '\n';
    return kExitHost;
  }
}

}  // namespace

int RunProgram(Machine& machine, const Program& program, std::ostream& out, std::ostream& err) {
  const int status = StatusOfRun(machine, program, err);
  machine.host().OnProgramEnd(machine, status);
  // Only the status decides: a ProgramEnd carrying kExitNormal prints to out as a plain return
  // does.
  std::ostream& lines = status == kExitNormal ? out : err;
  for (const std::string& line : TextScreenLines(machine)) lines << line << '\n';
  lines.flush();
  return status;
}

}  // namespace dravik13::platform
