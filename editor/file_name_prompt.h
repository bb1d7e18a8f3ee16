#pragma once

#include <string>

namespace editor {

// The keys the prompts answer to.
inline constexpr char kEnterKey = 13;
inline constexpr char kBackspaceKey = 8;
inline constexpr char kEscapeKey = 27;

// The name typed into the file-name field, without the blanks that pad it.
std::string NameInField(const std::string& field);

}  // namespace editor
