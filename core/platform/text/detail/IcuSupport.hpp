// Bridges between our std strings and ICU, for the .cpp files of this folder
// only (public headers stay free of ICU types).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <unicode/unistr.h>
#include <unicode/utypes.h>

namespace vevu::text::detail {

// ICU counts lengths in int32_t; longer texts are refused rather than cut.
[[nodiscard]] int32_t checkedLength(std::size_t length);

// A read-only UnicodeString over the caller's buffer (no copy). The view must
// outlive the returned string.
[[nodiscard]] icu::UnicodeString alias(std::u16string_view text);

[[nodiscard]] std::u16string toU16(const icu::UnicodeString& text);

// Well-formed UTF-8 is returned as a view on the input; ill-formed UTF-8 is
// repaired (U+FFFD per maximal subpart) into `storage` and a view on that is
// returned. ICU's UTF-8 entry points copy ill-formed bytes through unchanged,
// so every one of them is fed through this first.
[[nodiscard]] std::string_view wellFormed(std::string_view utf8, std::string& storage);

}  // namespace vevu::text::detail
