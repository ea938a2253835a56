// Junctions read from files, each registered once when the program starts and kept to its end.
// Each gets a kind of its own, from Kind::file on, by which the rules, the plan, the recorder, the
// traffic and the display find its description as they find the built-in ones'. Registration
// happens before any simulation runs; looking a kind up is then safe from any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "junction/FileJunction.h"
#include "junction/Junction.h"

namespace junction {

// How many junctions a run may register: far beyond what S switches among usefully.
inline constexpr std::size_t kMostRegistered = 64;

// Makes `junction` a junction of its own kind, or nothing when kMostRegistered are registered
// already. The kind's description is a copy of the junction's that names the new kind.
std::optional<Kind> Register(std::shared_ptr<const FileJunction> junction);

// The description of registered kind `kind`; null for a built-in kind or one never registered.
const Description* Registered(Kind kind);
// The junction file's junction behind registered kind `kind`, or null.
const FileJunction* RegisteredFile(Kind kind);
// The description for turning traffic of registered kind `kind`, or null.
const Description* RegisteredTurning(Kind kind);

}  // namespace junction
