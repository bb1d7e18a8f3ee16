#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Palette files (".pal"): a memory image of 7 header bytes and the data.
//
//   0  FDh, the mark of a memory image (not checked)
//   1  segment and offset the image was taken from (ignored)
//   5  N, little-endian: the number of data bytes that follow
//   7  the data: entry k at bytes 4k..4k+3, red, green, blue (0..63), unused
namespace dravik13::editor::palette_format {

constexpr size_t kHeaderBytes = 7;
constexpr size_t kEntries = 256;
constexpr size_t kTableBytes = 4 * kEntries;

using PaletteTable = std::array<uint8_t, kTableBytes>;

// The table a file gives: its first N data bytes, at most 1024 of them and no
// more than it holds, the rest 0. Nothing for a file too short for a header.
std::optional<PaletteTable> ReadPaletteTable(std::string_view file);

// A complete palette file of the table: the header (N = 1024) and the data.
std::string PaletteFile(const PaletteTable& table);

}  // namespace dravik13::editor::palette_format
