// The 8-character file-name field of the load, save and palette commands.
#include "editor/file_name_prompt.h"

#include "editor/editor.h"
#include "editor/screen_layout.h"
#include "platform/machine.h"

namespace dravik13::editor {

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

namespace {

char Lowered(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i)
    if (Lowered(text[text.size() - end.size() + i]) != Lowered(end[i])) return false;
  return true;
}

}  // namespace

std::string FileNameWithExtension(const std::string& name, std::string_view extension) {
  // A name that is only the extension (".gfx") still gets it, as before.
  if (name.size() > extension.size() && EndsWithIgnoringCase(name, extension)) return name;
  return name + std::string(extension);
}

std::string DosSpelling(std::string_view name) {
  std::string text(name);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

std::string DosLowerCase(std::string_view name) {
  std::string text(name);
  for (char& c : text) c = Lowered(c);
  return text;
}

std::string WithExtension(std::string_view name, std::string_view extension) {
  const size_t folder = name.find_last_of("\\/:");
  const size_t dot = name.rfind('.');
  const bool hasExtension =
      dot != std::string_view::npos && (folder == std::string_view::npos || dot > folder + 1);
  return std::string(hasExtension ? name.substr(0, dot) : name) + std::string(extension);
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

}  // namespace dravik13::editor
