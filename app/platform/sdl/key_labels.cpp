// The keys the program reads, by label or by place.
#include "app/platform/sdl/key_labels.h"

#include <array>

#include "app/platform/keys.h"

namespace key_labels {
namespace {

enum class Match : unsigned char {
  place,      // the scancode: the same key on every layout
  label,      // the keycode: the key that says so in the user's layout
  mainSpeed,  // by label, and only with the main keyboard's + and - asked for
};

struct Key {
  int vk = 0;
  Match match = Match::place;
  SDL_Keycode keycode = SDLK_UNKNOWN;
  SDL_Scancode place = SDL_SCANCODE_UNKNOWN;  // where a US layout has it
};

constexpr std::array<Key, kKeys> kTable{{
    {VK_ESCAPE, Match::place, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
    {VK_LEFT, Match::place, SDLK_LEFT, SDL_SCANCODE_LEFT},
    {VK_UP, Match::place, SDLK_UP, SDL_SCANCODE_UP},
    {VK_RIGHT, Match::place, SDLK_RIGHT, SDL_SCANCODE_RIGHT},
    {VK_DOWN, Match::place, SDLK_DOWN, SDL_SCANCODE_DOWN},
    {kKeyA, Match::label, SDLK_a, SDL_SCANCODE_A},
    {kKeyB, Match::label, SDLK_b, SDL_SCANCODE_B},
    {kKeyE, Match::label, SDLK_e, SDL_SCANCODE_E},
    {kKeyN, Match::label, SDLK_n, SDL_SCANCODE_N},
    {kKeyO, Match::label, SDLK_o, SDL_SCANCODE_O},
    {kKeyP, Match::label, SDLK_p, SDL_SCANCODE_P},
    {kKeyR, Match::label, SDLK_r, SDL_SCANCODE_R},
    {kKeyS, Match::label, SDLK_s, SDL_SCANCODE_S},
    {kKeyT, Match::label, SDLK_t, SDL_SCANCODE_T},
    {kKeyV, Match::label, SDLK_v, SDL_SCANCODE_V},
    {kKeyW, Match::label, SDLK_w, SDL_SCANCODE_W},
    {VK_NUMPAD0, Match::place, SDLK_KP_0, SDL_SCANCODE_KP_0},
    {VK_ADD, Match::place, SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS},
    {VK_SUBTRACT, Match::place, SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS},
    // Where + shares its key with = (US, French), the key says both.
    {VK_ADD, Match::mainSpeed, SDLK_PLUS, SDL_SCANCODE_UNKNOWN},
    {VK_ADD, Match::mainSpeed, SDLK_EQUALS, SDL_SCANCODE_UNKNOWN},
    {VK_SUBTRACT, Match::mainSpeed, SDLK_MINUS, SDL_SCANCODE_UNKNOWN},
}};

// A label that is a character but not one of ASCII's: a letter of another script.
bool OtherScript(SDL_Keycode keycode) {
  return keycode >= 0x80 && (keycode & SDLK_SCANCODE_MASK) == 0;
}

bool Takes(const Key& key, bool mainPlusMinus) {
  return key.match != Match::mainSpeed || mainPlusMinus;
}

}  // namespace

std::size_t IndexOf(SDL_Keycode keycode, SDL_Scancode scancode, bool mainPlusMinus) {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    const Key& key = kTable[i];
    if (!Takes(key, mainPlusMinus))
      continue;
    const bool byPlace =
        key.match == Match::place || (key.match == Match::label && OtherScript(keycode));
    if (byPlace ? key.place == scancode : key.keycode == keycode)
      return i;
  }
  return kKeys;
}

int VirtualKey(SDL_Keycode keycode, SDL_Scancode scancode, bool mainPlusMinus) {
  const std::size_t index = IndexOf(keycode, scancode, mainPlusMinus);
  return index < kKeys ? kTable[index].vk : 0;
}

int VirtualKeyAt(std::size_t index) {
  return index < kKeys ? kTable[index].vk : 0;
}

}  // namespace key_labels
