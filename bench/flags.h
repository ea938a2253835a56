// The benchmark programs' own flags, "--<name>=<value>", taken out of argv before Google Benchmark
// reads the rest.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

// Takes "--<name>=<value>" out of argv; returns whether it was there, its number in `value`.
inline bool TakeIntFlag(int& argc, char** argv, const char* name, int& value) {
  const std::string prefix = std::string("--") + name + "=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) != 0)
      continue;
    value = std::atoi(argv[i] + prefix.size());
    for (int j = i; j + 1 < argc; ++j)
      argv[j] = argv[j + 1];
    --argc;
    return true;
  }
  return false;
}
