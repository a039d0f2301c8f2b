// Slugs in a form where "begins with these characters" is a plain byte
// prefix, so that the people whose slugs extend a typed one at a hyphen are
// found with a binary search over sorted keys instead of a scan of everybody.
#pragma once

#include <string>
#include <string_view>

namespace vevu::PeopleRules::detail {

// The text in NFC, with each "-" that no character boundary follows (a
// combining mark leans on it) written as NUL "-" and each NUL as two. For a
// text and a stem ending in "-", prefixKey(stem) is a byte prefix of
// prefixKey(text) exactly when hasCharacterPrefix(text, stem) holds: both
// agree before the stem's last hyphen, and that hyphen is written plainly
// only where a character ends. NUL and no other byte starts an escape, so no
// escape is read as plain text or the other way round.
[[nodiscard]] std::string prefixKey(std::string_view text);

}  // namespace vevu::PeopleRules::detail
