// The texts that say how the program is used: what it is, its keys and its exit statuses. --help,
// the manual page and the checks of the README all take them from here, so they cannot drift.
#pragma once

#include <array>

namespace usage {

// One sentence saying what the program is.
inline constexpr const char* kSummary =
    "Kreuzvia simulates the control of traffic lights and shows them as a 3D street at night.";

struct Key {
  const char* key;
  const char* action;
};

// The keys the program polls, in the order the help lists them.
inline constexpr std::array<Key, 15> kKeys{{
    {"R", "pedestrian request (the crossing; the crossroads ignores it)"},
    {"O", "switch off, or leave blink mode"},
    {"A", "switch on (from off)"},
    {"B", "blink mode (from off)"},
    {"E / W", "show / hide the additional light models"},
    {"Num+ / Num-", "raise / lower the simulation speed"},
    {"Num0", "standard speed"},
    {"S", "switch to the other light system"},
    {"T", "show / hide the signal plan"},
    {"V", "show / hide the road users (with --traffic; the traffic goes on)"},
    {"P", "pause / resume the simulated clock"},
    {"N", "next step at once (while paused)"},
    {"Up / Down", "walk forward / back"},
    {"Left / Right", "turn left / right"},
    {"Escape", "quit"},
}};

struct ExitStatus {
  int status;
  const char* meaning;
};

inline constexpr std::array<ExitStatus, 4> kExitStatuses{{
    {0,
     "ended with Escape, by closing the window, or by SIGINT, SIGTERM or SIGHUP; "
     "--headless and --verify: no safety rule broken"},
    {1,
     "the graphics could not be set up, or the display went away; --headless: an output "
     "could not be written"},
    {2, "the command line was not understood, or the signal program could not be read"},
    {3,
     "--headless and --verify: a safety rule was broken; --verify: or the timing fails its "
     "norm"},
}};

// Where the program looks for its models/ and textures/, in order; the first place holding both
// is used.
inline constexpr std::array<const char*, 5> kDataPlaces{{
    "the folder given with --data",
    "the folder in the environment variable KREUZVIA_DATA",
    "the working directory",
    "the source tree it was built from, when it runs from its build tree",
    "the installed data, share/kreuzvia beside the bin/ folder the program is in",
}};

}  // namespace usage
