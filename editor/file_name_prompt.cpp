// The 8-character file-name field of the load, save and palette commands.
#include "editor/file_name_prompt.h"

#include "editor/editor.h"
#include "editor/screen_layout.h"
#include "platform/machine.h"

namespace editor {

namespace {

constexpr char kEnter = 13;
constexpr char kBackspace = 8;
constexpr size_t kNameFieldLength = 8;
constexpr int16_t kPromptX = 0, kPromptY = 330;
constexpr int16_t kNameFieldX = 0, kNameFieldY = 346;

bool IsExtendedKey(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }

}  // namespace

std::string NameInField(const std::string& field) {
  const size_t end = field.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : field.substr(0, end + 1);
}

std::string Editor::ReadFileName(const std::string& prompt) {
  std::string field(kNameFieldLength, ' ');
  Print(kPromptX, kPromptY, prompt, layout::kOutlineColor, 0);
  size_t pos = 1;
  for (;;) {
    const std::string key = ReadKeyWithoutWaiting();
    // A request to leave ends the entry; the caller then does nothing.
    if (machine_.QuitRequested()) break;
    if (key == std::string(1, kEnter)) break;
    if (key == std::string(1, kBackspace) && pos > 1) {
      --pos;
      field[pos - 1] = ' ';
    }
    // An extended key would put a zero into the name, which ends a DOS name
    // early and so names another file: it is not taken.
    if (!key.empty() && pos < kNameFieldLength + 1 && key != std::string(1, kBackspace) &&
        !IsExtendedKey(key)) {
      field[pos - 1] = key[0];
      ++pos;
    }
    Print(kNameFieldX, kNameFieldY, field, layout::kOutlineColor, 0);
  }
  return field;
}

}  // namespace editor
