/*
 * Records a session as script lines that can be replayed. Idle only counts polls, and the next
 * Step writes that count before its own line, so three counted polls and a key give "wait 3", then
 * the key.
 */
#include "platform/hosts/script_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace dravik13::platform {

ScriptRecorder::ScriptRecorder(const std::filesystem::path& file)
    : file_(file), out_(file, std::ios::binary | std::ios::trunc) {
  if (!out_)
    throw std::runtime_error("cannot record the session in " + file.string() + ": " +
                             std::strerror(errno));
  Write("# A session of Dravik 13, as a headless script: replay it with");
  Write("# DRAVIK13_HOST=headless DRAVIK13_SCRIPT=" + file.filename().string());
}

void ScriptRecorder::Idle(bool counted) {
  if (!counted) return;
  // The counter would wrap to 0 at the next increment and lose the wait, so the full count is
  // written first.
  if (idlePolls_ == std::numeric_limits<uint32_t>::max()) {
    Write("wait " + std::to_string(idlePolls_));
    idlePolls_ = 0;
  }
  ++idlePolls_;
}

void ScriptRecorder::Step(const ScriptStep& step) {
  if (idlePolls_ > 0) Write("wait " + std::to_string(idlePolls_));
  idlePolls_ = 0;
  Write(FormatScriptStep(step));
}

void ScriptRecorder::Write(const std::string& line) {
  out_ << line << '\n';
  // Flushing each line brings a write failure into the stream state before the test below.
  out_.flush();
  // The session goes on without its record rather than end over it.
  if (!out_ && !failed_)
    std::fprintf(stderr, "Dravik 13: cannot write the record of the session to %s\n",
                 file_.c_str());
  // Once set it stays set, which limits the message to one.
  failed_ = failed_ || !out_;
}

}  // namespace dravik13::platform
