// Cleaning addresses and deriving identifiers from them. "Trimmed" means
// white space and line ends removed from both ends; "lower-cased" is the
// Unicode default mapping without a locale; a character is a user-perceived
// character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "people/LabeledContact.hpp"

namespace vevu::PeopleRules {

// Removes surrounding white space and quotes: up to four matching pairs of
// edge quotes (", ', “…”, ‘…’, or the same typographic quote at both ends),
// trimming after each, then any unbalanced edge quotes left at either end.
// Quotes inside the text stay. «  “'Ann'”  » -> «Ann», «'O'Brien» ->
// «O'Brien».
[[nodiscard]] std::string stripEdgeQuotes(std::string_view text);

// stripEdgeQuotes, lower-cased; applied whether or not the text holds "@".
[[nodiscard]] std::string normalizeEmail(std::string_view text);

// normalizeEmail with every character outside a-z, 0-9, "@", ".", "_", "+"
// and "-" removed (accented letters and spaces too).
[[nodiscard]] std::string identifierValue(std::string_view text);

// "person-" and the identifierValue of the address ("person-" alone for an
// address that cleans to nothing).
[[nodiscard]] std::string personIdForEmail(std::string_view address);

// A contact with the value trimmed (otherwise as typed) and the label as
// given. Its id is `id` when one is given, an empty one too; otherwise
// "contact-" and the identifierValue of the value, or "contact-" and the
// label when that is empty.
[[nodiscard]] LabeledContact labeledContact(std::string_view value, std::string label, std::optional<std::string> id);

}  // namespace vevu::PeopleRules
