// The text of the TOML files the program reads (signal programs, junctions) as their readers
// need it: made safe for the parser, and quoted back into error lines as printable ASCII.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace programs {

// How much of a key or value from a file an error quotes.
inline constexpr std::size_t kQuotedBytes = 40;

// Text from a file as an error shows it: printable ASCII, anything else as \xNN, cut short after
// `limit` bytes.
std::string Printable(std::string_view text, std::size_t limit);

// Printable(text, kQuotedBytes) in double quotes.
std::string Quoted(std::string_view text);

// A number as an error states it: as short as it reads, to 12 digits.
std::string Number(double value);

// An error line about a file: "source:line:column: what", or "source: what" where there is no
// line (0).
std::string Located(const std::string& source, std::size_t line, std::size_t column,
                    const std::string& what);

// The text with every character beyond ASCII replaced by U+FFFD, for toml++ to parse.
std::string Defused(std::string_view text);

// The longest name a program or junction may have, in bytes.
inline constexpr std::size_t kLongestName = 64;

// Whether `name` can name a program or junction: 1 to kLongestName printable ASCII characters.
bool IsName(std::string_view name);

// The file's name without its folder and without ".toml": a program's or junction's name when
// the file gives none.
std::string NameOf(const std::string& path);

}  // namespace programs
