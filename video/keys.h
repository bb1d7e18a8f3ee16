#pragma once

/// @file
/// The PC keyboard's scan codes (set 1), for video::Library::KeyDown: what
/// the keyboard controller sends at port 60h when a key goes down. The grey
/// cursor keys share the codes of their keypad twins.

#include <cstdint>

namespace dravik13::keys {

inline constexpr uint8_t Esc = 0x01;
inline constexpr uint8_t Digit1 = 0x02;  ///< 1 to 9 are 02h to 0Ah, 0 is 0Bh
inline constexpr uint8_t Digit0 = 0x0B;
inline constexpr uint8_t Backspace = 0x0E;
inline constexpr uint8_t Tab = 0x0F;
inline constexpr uint8_t Q = 0x10;
inline constexpr uint8_t W = 0x11;
inline constexpr uint8_t E = 0x12;
inline constexpr uint8_t R = 0x13;
inline constexpr uint8_t P = 0x19;
inline constexpr uint8_t Enter = 0x1C;
inline constexpr uint8_t Ctrl = 0x1D;
inline constexpr uint8_t A = 0x1E;
inline constexpr uint8_t S = 0x1F;
inline constexpr uint8_t D = 0x20;
inline constexpr uint8_t LeftShift = 0x2A;
inline constexpr uint8_t Z = 0x2C;
inline constexpr uint8_t X = 0x2D;
inline constexpr uint8_t RightShift = 0x36;
inline constexpr uint8_t Alt = 0x38;
inline constexpr uint8_t Space = 0x39;
inline constexpr uint8_t F1 = 0x3B;  ///< F1 to F10 are 3Bh to 44h
inline constexpr uint8_t F10 = 0x44;
inline constexpr uint8_t Home = 0x47;
inline constexpr uint8_t Up = 0x48;
inline constexpr uint8_t PageUp = 0x49;
inline constexpr uint8_t Left = 0x4B;
inline constexpr uint8_t Right = 0x4D;
inline constexpr uint8_t End = 0x4F;
inline constexpr uint8_t Down = 0x50;
inline constexpr uint8_t PageDown = 0x51;
inline constexpr uint8_t Insert = 0x52;
inline constexpr uint8_t Delete = 0x53;
inline constexpr uint8_t F11 = 0x57;
inline constexpr uint8_t F12 = 0x58;

}  // namespace dravik13::keys
