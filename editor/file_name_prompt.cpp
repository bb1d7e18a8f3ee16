// The 8-character file-name field of the load, save and palette commands.
#include "editor/file_name_prompt.h"

#include "editor/editor.h"
#include "editor/screen_layout.h"
#include "platform/machine.h"

namespace editor {

namespace {

constexpr size_t kNameFieldLength = 8;
constexpr int16_t kPromptY = 330;
constexpr int16_t kNameFieldY = 346;

bool IsExtendedKey(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }

}  // namespace

std::string NameInField(const std::string& field) {
  const size_t end = field.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : field.substr(0, end + 1);
}

std::optional<std::string> Editor::ReadFileName(const std::string& prompt) {
  std::string field(kNameFieldLength, ' ');
  PrintPromptLine(kPromptY, prompt);
  size_t pos = 1;
  for (;;) {
    const std::string key = ReadKeyWithoutWaiting();
    // Esc, or a request to leave, cancels the entry; the caller then does nothing.
    if (machine_.QuitRequested() || key == std::string(1, kEscapeKey)) return std::nullopt;
    if (key == std::string(1, kEnterKey)) break;
    if (key == std::string(1, kBackspaceKey) && pos > 1) {
      --pos;
      field[pos - 1] = ' ';
    }
    // An extended key would put a zero into the name, which ends a DOS name
    // early and so names another file: it is not taken.
    if (!key.empty() && pos < kNameFieldLength + 1 && key != std::string(1, kBackspaceKey) &&
        !IsExtendedKey(key)) {
      field[pos - 1] = key[0];
      ++pos;
    }
    // Cleared across the prompt area: the fill-style label lies under the
    // field, and its tail would otherwise read as part of the name.
    PrintPromptLine(kNameFieldY, field);
  }
  return field;
}

}  // namespace editor
