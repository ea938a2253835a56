// Which key of the program an SDL key is, fed with the keycode and scancode pairs that a layout
// produces, so that no layout has to be installed: letters by their label, the arrows, Escape and
// the numpad by their place, the main keyboard's + and - only when asked for.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "app/platform/keys.h"
#include "app/platform/sdl/key_labels.h"

namespace {

struct Pair {
  const char* what;
  SDL_Keycode keycode;
  SDL_Scancode scancode;
  int vk;  // 0: not one of the program's keys
};

void ExpectKeys(const std::vector<Pair>& pairs, bool mainPlusMinus) {
  for (const Pair& p : pairs) {
    EXPECT_EQ(key_labels::VirtualKey(p.keycode, p.scancode, mainPlusMinus), p.vk)
        << p.what << (mainPlusMinus ? " (with the main + and -)" : "");
  }
}

TEST(KeyLabels, OnAFrenchLayoutTheKeyLabelledAActsAndQDoesNot) {
  // AZERTY swaps A with Q and Z with W, and has M where US has the semicolon.
  ExpectKeys(
      {
          {"A, at the US Q", SDLK_a, SDL_SCANCODE_Q, kKeyA},
          {"Q, at the US A", SDLK_q, SDL_SCANCODE_A, 0},
          {"W, at the US Z", SDLK_w, SDL_SCANCODE_Z, kKeyW},
          {"Z, at the US W", SDLK_z, SDL_SCANCODE_W, 0},
          {"O, in its place", SDLK_o, SDL_SCANCODE_O, kKeyO},
          {"M, at the US semicolon", SDLK_m, SDL_SCANCODE_SEMICOLON, 0},
      },
      false);
}

TEST(KeyLabels, ALetterOfAnotherScriptGoesByItsPlace) {
  // A Cyrillic layout: the key at the US A says "ф", at the US F "а".
  ExpectKeys(
      {
          {"ф, at the US A", 0x0444, SDL_SCANCODE_A, kKeyA},
          {"а, at the US F", 0x0430, SDL_SCANCODE_F, 0},
          {"е, at the US T", 0x0435, SDL_SCANCODE_T, kKeyT},
      },
      false);
}

TEST(KeyLabels, ArrowsEscapeAndTheNumpadGoByTheirPlace) {
  const std::vector<Pair> pairs = {
      {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
      {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
      {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
      {"Num+", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, VK_ADD},
      {"Num-", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
      {"Num0 without Num Lock", SDLK_INSERT, SDL_SCANCODE_KP_0, VK_NUMPAD0},
      {"Insert, not the numpad's", SDLK_INSERT, SDL_SCANCODE_INSERT, 0},
  };
  ExpectKeys(pairs, false);
  ExpectKeys(pairs, true);
}

TEST(KeyLabels, TheMainPlusAndMinusActOnlyWhenAskedFor) {
  const std::vector<Pair> off = {
      {"US +/=", SDLK_EQUALS, SDL_SCANCODE_EQUALS, 0},
      {"German +", SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, 0},
      {"US -", SDLK_MINUS, SDL_SCANCODE_MINUS, 0},
      {"German -", SDLK_MINUS, SDL_SCANCODE_SLASH, 0},
  };
  ExpectKeys(off, false);
  const std::vector<Pair> on = {
      {"US +/=", SDLK_EQUALS, SDL_SCANCODE_EQUALS, VK_ADD},
      {"German +", SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, VK_ADD},
      {"US -", SDLK_MINUS, SDL_SCANCODE_MINUS, VK_SUBTRACT},
      {"German -", SDLK_MINUS, SDL_SCANCODE_SLASH, VK_SUBTRACT},
      {"French ) at the US -", SDLK_RIGHTPAREN, SDL_SCANCODE_MINUS, 0},
  };
  ExpectKeys(on, true);
}

}  // namespace
