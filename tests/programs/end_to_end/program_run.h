#pragma once

#include <map>
#include <string>
#include <vector>

namespace dravik13::end_to_end {

struct RunResult {
  int status = -1;  // the exit status, or -1 when a signal ended the process
  std::string out, err;
};

// Runs `program` with `arguments` in `folder`, with this process's environment
// minus every DRAVIK13_* variable and the display, plus `environment` (which
// replaces any variable of the same name). XDG_STATE_HOME is `folder`/.std-state
// unless `environment` names one.
// `whileRunning` is called with the child's process id once it has started.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::map<std::string, std::string>& environment,
                     const std::string& folder, void (*whileRunning)(int pid) = nullptr);

}  // namespace dravik13::end_to_end
