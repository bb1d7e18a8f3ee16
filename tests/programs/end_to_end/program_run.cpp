/*
 * Runs a program as a child process and returns its exit status with what it wrote to standard
 * output and standard error. The argument and environment arrays are built before the fork, so the
 * child only has to redirect its output, change folder and execute. Both streams go to files in
 * the run's folder, where no full pipe can stall the child, and are read back after the wait.
 */
#include "program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace dravik13;

extern char** environ;

namespace dravik13::end_to_end {
namespace {

// The program's state folder (rescue copies, records of scratch files) is the
// run's own unless the test names one, never the user's.
std::vector<std::string> ChildEnvironment(std::map<std::string, std::string> extra,
                                          const std::string& folder) {
  // emplace leaves a value the test has set alone. The path is made absolute because the child
  // changes folder before the program uses it.
  extra.emplace("XDG_STATE_HOME", (std::filesystem::absolute(folder) / ".std-state").string());
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view text(*entry);
    const std::string name(text.substr(0, text.find('=')));
    if (name.starts_with("DRAVIK13_") || name == "DISPLAY" || name == "WAYLAND_DISPLAY" ||
        extra.count(name))
      continue;
    entries.emplace_back(text);
  }
  for (const auto& [name, value] : extra) entries.push_back(name + "=" + value);
  return entries;
}

// The pointers lead into `strings`, which must stay alive and unchanged until execve; the null
// marks the end of the array.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::map<std::string, std::string>& environment,
                     const std::string& folder, void (*whileRunning)(int pid)) {
  std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = ChildEnvironment(environment, folder);
  std::vector<char*> argvPointers = Pointers(argv), envpPointers = Pointers(envp);

  pid_t child = fork();
  if (child == 0) {
    // Opened before chdir, as a relative `folder` would otherwise be looked up inside itself.
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    alarm(120);  // a program that never ends fails its test instead of hanging it
    execve(program.c_str(), argvPointers.data(), envpPointers.data());
    _exit(127);
  }
  RunResult result;
  if (child < 0) return result;
  // The child is not reaped until waitpid below, so its id cannot pass to another process during
  // the callback.
  if (whileRunning) whileRunning(child);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  return result;
}

}  // namespace dravik13::end_to_end
