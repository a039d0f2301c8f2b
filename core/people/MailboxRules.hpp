// Which of a person's addresses count, and which addresses belong to
// machines (no-reply senders, bounce handlers) rather than to people.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "people/VaultPerson.hpp"

namespace vevu::PeopleRules {

// The normalised addresses of the person's e-mail entries that hold "@",
// each once (the first occurrence keeps its place).
[[nodiscard]] std::vector<std::string> emailValues(const VaultPerson& person);

// True for an automated mailbox: the normalised address's local part (before
// the first "@", all of it without one), with "-", "_" and "." removed,
// contains "noreply", "donotreply", "autoreply" or "automaticreply", or is
// "mailerdaemon", "bounce", "bounces" or "bounced". An empty local part is
// never automated.
[[nodiscard]] bool isAutomatedMailbox(std::string_view address);

}  // namespace vevu::PeopleRules
