// Which key of the program an SDL key is. Letter commands go by the key's label (its keycode in the
// user's layout), so the key that says A switches on whatever its place; the arrows, Escape and
// the numpad go by their place, which is the same on every layout. A key whose label is not a
// Latin character (Cyrillic, Greek, ...) goes by its place, as on a US keyboard.
#pragma once

#include <SDL_keyboard.h>

#include <cstddef>

namespace key_labels {

// How many virtual-key codes a key can stand for; every other code reads as up.
inline constexpr std::size_t kVirtualKeys = 19;
// How many SDL keys the table knows: one per virtual key, and the main keyboard's + (two labels)
// and - for the opt-in speed keys.
inline constexpr std::size_t kKeys = kVirtualKeys + 3;

// The virtual-key code of the key with `keycode` at `scancode`; 0 for a key the program does not
// read. The main keyboard's + and - count as the numpad's only with `mainPlusMinus`.
int VirtualKey(SDL_Keycode keycode, SDL_Scancode scancode, bool mainPlusMinus);

// The index in the table (below kKeys) of the key with `keycode` at `scancode`, as VirtualKey
// finds it; kKeys when none.
std::size_t IndexOf(SDL_Keycode keycode, SDL_Scancode scancode, bool mainPlusMinus);

// The virtual-key code of the table's key `index`.
int VirtualKeyAt(std::size_t index);

}  // namespace key_labels
