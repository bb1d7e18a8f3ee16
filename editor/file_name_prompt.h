#pragma once

#include <string>
#include <string_view>

namespace dravik13::editor {

// The keys the prompts answer to.
inline constexpr char kEnterKey = 13;
inline constexpr char kBackspaceKey = 8;
inline constexpr char kEscapeKey = 27;

// The name typed into the file-name field, without the blanks that pad it.
std::string NameInField(const std::string& field);

// The file a typed name means: the name and `extension` (".gfx"), or the name
// alone when it already ends in that extension, in any case.
std::string FileNameWithExtension(const std::string& name, std::string_view extension);

// A file name as DOS shows it, in capitals: "CAT.GFX".
std::string DosSpelling(std::string_view name);
// The same in small letters: "cat.gfx".
std::string DosLowerCase(std::string_view name);

// The same name with its extension, if any, replaced: "SPRITE.PNG" to "SPRITE.GFX".
std::string WithExtension(std::string_view name, std::string_view extension);

}  // namespace dravik13::editor
