// The registered junctions, in the order of their kinds.
#include "junction/Registry.h"

#include <array>
#include <utility>

namespace junction {
namespace {

// Parallel arrays filled in registration order: slot i holds the junction, its description and its
// turning description for kind Kind::file + i, and `count` is how many slots are in use. Slots at
// or past `count` are never returned by the lookups below.
struct Table {
  std::array<std::shared_ptr<const FileJunction>, kMostRegistered> held{};
  std::array<Description, kMostRegistered> described{};
  std::array<Description, kMostRegistered> turning{};
  std::size_t count = 0;
};

// A function-local static is built on its first call, so every registration and lookup shares one
// table without depending on the order in which globals are initialised.
Table& Junctions() {
  static Table table;
  return table;
}

// The index of registered kind `kind` in the table, or none.
std::optional<std::size_t> IndexOf(Kind kind) {
  if (!IsFile(kind))
    return std::nullopt;
  // Kinds are numbered on from Kind::file, so Kind::file + 2 gives index 2, which counts only once
  // three junctions are registered.
  const std::size_t index = static_cast<std::size_t>(kind) - static_cast<std::size_t>(Kind::file);
  if (index >= Junctions().count)
    return std::nullopt;
  return index;
}

}  // namespace

std::optional<Kind> Register(std::shared_ptr<const FileJunction> junction) {
  Table& table = Junctions();
  // A null junction or a full table returns none and uses up no kind.
  if (junction == nullptr || table.count == kMostRegistered)
    return std::nullopt;
  // The kind comes from `count` before it is incremented, so the first junction registered gets
  // Kind::file itself.
  const auto kind = static_cast<Kind>(static_cast<std::size_t>(Kind::file) + table.count);
  // Both descriptions are taken from the junction before it is moved into `held`, and each is
  // stamped with the new kind.
  table.described[table.count] = junction->Describe();
  table.described[table.count].kind = kind;
  table.turning[table.count] = junction->DescribeTurning();
  table.turning[table.count].kind = kind;
  table.held[table.count++] = std::move(junction);
  return kind;
}

const Description* Registered(Kind kind) {
  const std::optional<std::size_t> index = IndexOf(kind);
  // The arrays never move, so the pointer stays valid for the rest of the run.
  return index ? &Junctions().described[*index] : nullptr;
}

const Description* RegisteredTurning(Kind kind) {
  const std::optional<std::size_t> index = IndexOf(kind);
  return index ? &Junctions().turning[*index] : nullptr;
}

const FileJunction* RegisteredFile(Kind kind) {
  const std::optional<std::size_t> index = IndexOf(kind);
  return index ? Junctions().held[*index].get() : nullptr;
}

}  // namespace junction
