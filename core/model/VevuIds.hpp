// Record identifiers: a kind prefix chosen by the caller ("todo-item",
// "contact", ...), a hyphen and a new random lower-case UUID.
#pragma once

#include <string>
#include <string_view>

namespace vevu::VevuIds {

// The ids of the four brains a new vault starts with.
inline constexpr std::string_view inboxBrain = "brain-inbox";
inline constexpr std::string_view workBrain = "brain-work";
inline constexpr std::string_view personalBrain = "brain-personal";
inline constexpr std::string_view researchBrain = "brain-research";

// prefix + "-" + 36 characters of lower-case UUID. The prefix is used as
// given: an empty one gives an id that starts with the hyphen.
[[nodiscard]] std::string newId(std::string_view prefix);

}  // namespace vevu::VevuIds
