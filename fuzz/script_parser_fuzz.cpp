// The headless script parser on arbitrary bytes: it must never read outside
// the text, and what it gives must hold together.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/hosts/headless/script.h"

using namespace dravik13;

namespace {

// Traps rather than asserts, so a broken rule stops the run even in a build with NDEBUG.
void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::ParsedScript parsed = platform::ParseScript(text, "fuzz.script");
  // One more than the newlines, so a last line without one still counts: "a\nb" gives 2, empty
  // text 1.
  const int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
  int previous = 0;
  for (const platform::ScriptStep& step : parsed.script.steps) {
    // Several steps may share a line, but none may go back to an earlier one.
    Check(step.line >= previous && step.line <= lines);
    previous = step.line;
    if (step.kind == platform::ScriptStep::Kind::Key) Check(step.key.scan != 0);
    if (step.kind == platform::ScriptStep::Kind::Press ||
        step.kind == platform::ScriptStep::Kind::Release)
      Check(step.button == 1 || step.button == 2);
    if (step.kind == platform::ScriptStep::Kind::Screenshot) Check(!step.file.empty());
  }
  previous = 0;
  for (const platform::ScriptError& error : parsed.errors) {
    Check(error.line > previous && error.line <= lines && !error.message.empty());
    previous = error.line;
  }
  return 0;
}
