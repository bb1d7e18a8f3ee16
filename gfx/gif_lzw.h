#pragma once

#include <array>
#include <cstdint>

namespace dravik13::gfx {

// The GIF flavour of LZW: codes of growing width in, strings of colours out.
// The strings go to a sink, which says where each is to be spelled:
//
//   bool open()                 whether it takes more strings at all;
//   uint16_t* Inside(count)     room for a string of count colours that
//                               takes nothing more than writing it there,
//                               or nullptr;
//   void TookInside(count)      the string was spelled at Inside;
//   bool Draw(colours, count)   a string spelled elsewhere; answers
//                               whether it takes more.
//
// Most strings are spelled straight into their place, so a string is copied
// only where the sink has to do something with it. Codes come from a source
// with Next(width, mask), which answers a value past every code once the
// data has run out.
class GifLzw {
 public:
  static constexpr uint32_t kTableSize = 4096;
  static constexpr uint32_t kWidestCode = 12;
  // With 2^m roots and two control codes, the table holds codes of m up to 11.
  static constexpr uint32_t kLargestRootBits = 11;

  // Strings into the sink until it is closed, the codes end or damage stops
  // them; what the sink has taken stays.
  template <class Codes, class Sink>
  void Decode(Codes& codes, uint32_t rootBits, Sink& sink) {
    const uint32_t clear = 1u << rootBits;
    // The tables start unset: the roots are written here, and every other
    // entry a code can name below nextFree was added since the last clear.
    // A root's prefix is set too, as spelling a string reads one link past
    // its first colour.
    for (uint32_t root = 0; root < clear; ++root) Add(root, 0, uint16_t(root), 1);
    DecodeFromRoots(codes, rootBits, sink);
  }

 private:
  template <class Codes, class Sink>
  void DecodeFromRoots(Codes& codes, uint32_t rootBits, Sink& sink) {
    const uint32_t clear = 1u << rootBits, end = clear + 1, firstFree = clear + 2;
    // From the start and after every clear code, the table holds the roots
    // alone and the first code must be one of them.
    while (sink.open()) {
      uint32_t nextFree = firstFree, width = rootBits + 1, mask = (1u << width) - 1;
      uint32_t code = codes.Next(width, mask);
      while (code == clear) code = codes.Next(width, mask);
      if (code >= clear) return;  // the end, the data run out, or damage
      if (!sink.Draw(&suffix_[code], 1)) return;
      uint32_t previous = code, previousLength = 1;
      uint16_t previousFirst = uint16_t(code);

      // Then every code but a clear adds a string to the table: the
      // previous one and one more colour. Each string is written from its
      // last colour back to its first, straight Inside the sink where it
      // can be; only a string drawn otherwise can close the sink.
      for (;;) {
        code = codes.Next(width, mask);
        uint32_t length;
        uint16_t firstColour;
        if (code < clear) {
          length = 1;
          firstColour = uint16_t(code);
          if (uint16_t* const room = sink.Inside(1)) {
            *room = firstColour;
            sink.TookInside(1);
          } else if (!sink.Draw(&firstColour, 1)) {
            return;
          }
        } else if (code > end && code < nextFree) {
          length = length_[code];
          if (uint16_t* const room = sink.Inside(length)) {
            Spell(code, room, length);
            firstColour = room[0];
            sink.TookInside(length);
          } else {
            Spell(code, string_.data(), length);
            firstColour = string_[0];
            if (!sink.Draw(string_.data(), length)) return;
          }
        } else if (code == nextFree) {
          // The string not yet in the table: the previous one and its own
          // first colour.
          length = previousLength + 1;
          firstColour = previousFirst;
          uint16_t* const room = sink.Inside(length);
          uint16_t* const string = room ? room : string_.data();
          string[previousLength] = previousFirst;
          Spell(previous, string, previousLength);
          if (room)
            sink.TookInside(length);
          else if (!sink.Draw(string, length))
            return;
        } else if (code == clear) {
          break;
        } else {
          return;  // the end, the data run out, or a code past the table
        }

        // Until the table is full; the codes widen once the next entry
        // needs another bit.
        if (nextFree < mask) {
          Add(nextFree++, previous, firstColour, previousLength + 1);
        } else if (nextFree < kTableSize) {
          Add(nextFree++, previous, firstColour, previousLength + 1);
          if (width < kWidestCode) {
            ++width;
            mask = mask * 2 + 1;
          }
        }
        previous = code;
        previousLength = length;
        previousFirst = firstColour;
      }
    }
  }

  void Add(uint32_t code, uint32_t prefix, uint16_t last, uint32_t length) {
    prefix_[code] = uint16_t(prefix);
    suffix_[code] = last;
    length_[code] = uint16_t(length);
  }

  // The length colours of the string of code, from its last back to its first.
  void Spell(uint32_t code, uint16_t* string, uint32_t length) const {
    for (uint16_t* at = string + length; at != string; code = prefix_[code]) *--at = suffix_[code];
  }

  // Left unset, as clearing them cost more than a small picture's decoding:
  // Decode writes each entry before it reads it, and a string before it is
  // handed on.
  std::array<uint16_t, kTableSize> prefix_;
  std::array<uint16_t, kTableSize> suffix_;  // a string's last colour
  std::array<uint16_t, kTableSize> length_;  // and its number of colours
  // A string has at most one colour more than the table has entries.
  std::array<uint16_t, kTableSize + 1> string_;
};

}  // namespace dravik13::gfx
