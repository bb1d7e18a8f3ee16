#pragma once

#include <string>

namespace editor {

// The name typed into the file-name field, without the blanks that pad it.
std::string NameInField(const std::string& field);

}  // namespace editor
