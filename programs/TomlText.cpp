// Helpers for the text of TOML files: what the parser is given and how errors quote it.
#include "programs/TomlText.h"

#include <algorithm>
#include <cstdio>

namespace programs {
namespace {

// The scalar value of the UTF-8 sequence of `length` bytes at the start of `bytes`, or -1 when
// they are none: cut short, a stray byte, too long a form, a surrogate or beyond U+10FFFF.
long ScalarValue(std::string_view bytes, std::size_t length) {
  constexpr long kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (length < 2 || length > 4 || bytes.size() < length)
    return -1;
  long value = static_cast<unsigned char>(bytes[0]) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if ((c & 0xC0) != 0x80)
      return -1;
    value = (value << 6) | (c & 0x3F);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  return value < kLowest[length] || surrogate || value > 0x10FFFF ? -1 : value;
}

}  // namespace

// The text with every character beyond ASCII replaced by U+FFFD. toml++ 3.3 reaches an unreachable
// branch (undefined behaviour) when it asks whether one of many such characters, e.g. an "ü" in a
// key, is whitespace; U+FFFD it answers safely. The format needs no such character outside a
// comment, each character keeps its line and column, a byte order mark at the start stays, and
// bytes that are no UTF-8 are left for the parser to refuse.
std::string Defused(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  std::size_t i = 0;
  if (text.starts_with(kMark)) {
    out += kMark;
    i = kMark.size();
  }
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead >= 0xF8   ? 0
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 1;
    if (lead >= 0x80 && ScalarValue(text.substr(i), length) >= 0) {
      out += kReplacement;
      i += length;
    } else {
      out += text[i];
      ++i;
    }
  }
  return out;
}

// Text from the file as an error shows it: printable ASCII, anything else as \xNN, cut short
// after `limit` bytes.
std::string Printable(std::string_view text, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  if (text.size() > limit)
    out += "...";
  return out;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(Printable(text, kQuotedBytes)).append(1, '"');
  return quoted;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.12g", value);
  return text;
}

bool IsName(std::string_view name) {
  const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
  });
  return !name.empty() && name.size() <= kLongestName && printable;
}

std::string Located(const std::string& source, std::size_t line, std::size_t column,
                    const std::string& what) {
  if (line == 0)
    return source + ": " + what;
  return source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  constexpr std::string_view kSuffix = ".toml";
  if (name.size() > kSuffix.size() && name.ends_with(kSuffix))
    name.resize(name.size() - kSuffix.size());
  return name;
}

}  // namespace programs
