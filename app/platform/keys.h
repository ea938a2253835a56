// The virtual-key codes of the keys the program reads: the named keys with their Win32 names, and
// the letter keys, whose code is their capital letter.
#pragma once

inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_LEFT = 37;
inline constexpr int VK_UP = 38;
inline constexpr int VK_RIGHT = 39;
inline constexpr int VK_DOWN = 40;
inline constexpr int VK_NUMPAD0 = 96;
inline constexpr int VK_ADD = 107;
inline constexpr int VK_SUBTRACT = 109;

inline constexpr int kKeyA = 'A';  // switch on
inline constexpr int kKeyB = 'B';  // blink mode
inline constexpr int kKeyE = 'E';  // show the additional lights
inline constexpr int kKeyN = 'N';  // next step while paused
inline constexpr int kKeyO = 'O';  // switch off
inline constexpr int kKeyP = 'P';  // pause
inline constexpr int kKeyR = 'R';  // pedestrian request
inline constexpr int kKeyS = 'S';  // switch to the other system
inline constexpr int kKeyT = 'T';  // signal plan shown or hidden
inline constexpr int kKeyV = 'V';  // road users shown or hidden
inline constexpr int kKeyW = 'W';  // hide the additional lights
