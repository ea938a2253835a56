// What the fuzz targets of the text file readers ask of an error: one line of printable text.
#pragma once

#include <string>

namespace fuzz_support {

inline bool PrintableLine(const std::string& text) {
  if (text.empty())
    return false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return false;
  }
  return true;
}

}  // namespace fuzz_support
