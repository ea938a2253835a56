// Junctions read from files, each registered once when the program starts and kept to its end.
// Each gets a kind of its own, from the first kind after the built-in two on, by which the rules,
// the plan, the recorder and the traffic find its description as they find the built-in ones'.
// Registration happens before any simulation runs; looking a kind up is then safe from any
// thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "junction/Junction.h"

namespace junction {

// The first kind a registered junction gets; every kind from it on is one.
inline constexpr Kind kFirstRegistered = Kind::file;
// How many junctions a run may register: far beyond what S switches among usefully.
inline constexpr std::size_t kMostRegistered = 64;

// Makes `description` (kept alive with whatever it views, e.g. through an aliasing pointer) a
// junction of its own kind, or nothing when kMostRegistered are registered already. The kind's
// description is a copy of it that names the new kind.
std::optional<Kind> Register(std::shared_ptr<const Description> description);

// The description of registered kind `kind`; null for a built-in kind or one never registered.
const Description* Registered(Kind kind);


}  // namespace junction
