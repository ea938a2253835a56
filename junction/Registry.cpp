// The registered junctions, in the order of their kinds.
#include "junction/Registry.h"

#include <array>
#include <utility>

namespace junction {
namespace {

struct Table {
  std::array<std::shared_ptr<const Description>, kMostRegistered> held{};
  std::array<Description, kMostRegistered> described{};
  std::size_t count = 0;
};

Table& Junctions() {
  static Table table;
  return table;
}

}  // namespace

std::optional<Kind> Register(std::shared_ptr<const Description> description) {
  Table& table = Junctions();
  if (description == nullptr || table.count == kMostRegistered)
    return std::nullopt;
  const auto kind = static_cast<Kind>(static_cast<std::size_t>(kFirstRegistered) + table.count);
  table.described[table.count] = *description;
  table.described[table.count].kind = kind;
  table.held[table.count++] = std::move(description);
  return kind;
}

const Description* Registered(Kind kind) {
  if (!IsFile(kind))
    return nullptr;
  const std::size_t index =
      static_cast<std::size_t>(kind) - static_cast<std::size_t>(kFirstRegistered);
  const Table& table = Junctions();
  return index < table.count ? &table.described[index] : nullptr;
}

}  // namespace junction
