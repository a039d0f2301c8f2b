#include "platform/text/Unaccented.hpp"

#include <algorithm>

#include <unicode/uchar.h>

#include "platform/text/Case.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::text {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The ASCII members of the spaces-and-line-ends trim set: TAB, LF, VT, FF,
// CR and the space.
bool isAsciiSpaceOrLineEnd(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// ASCII text has no marks and decomposes to itself, so trimming and
// lower-casing its letters is the whole work. Lists fold thousands of mostly
// ASCII titles per keystroke; this keeps them off the ICU path.
void appendAsciiTrimmedLowercase(std::string& out, std::string_view text) {
    while (!text.empty() && isAsciiSpaceOrLineEnd(text.front())) text.remove_prefix(1);
    while (!text.empty() && isAsciiSpaceOrLineEnd(text.back())) text.remove_suffix(1);
    for (char c : text) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
}

}  // namespace

std::u16string withoutNonspacingMarks(std::u16string_view utf16) {
    std::u16string out;
    out.reserve(utf16.size());
    std::size_t i = 0;
    while (i < utf16.size()) {
        const DecodedScalar decoded = scalarAt(utf16, i);
        if (u_charType(static_cast<UChar32>(decoded.scalar)) != U_NON_SPACING_MARK) {
            out.append(utf16.substr(i, decoded.units));
        }
        i += decoded.units;
    }
    return out;
}

std::string withoutNonspacingMarks(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    return toUtf8(withoutNonspacingMarks(toUtf16(utf8)));
}

void appendUnaccentedLowercase(std::string& out, std::string_view utf8) {
    if (isAscii(utf8)) {
        appendAsciiTrimmedLowercase(out, utf8);
        return;
    }
    const std::string trimmed = trim(utf8, TrimSet::spacesAndLineEnds);
    out += toUtf8(lowercased(withoutNonspacingMarks(nfd(toUtf16(trimmed)))));
}

std::string unaccentedLowercase(std::string_view utf8) {
    std::string out;
    appendUnaccentedLowercase(out, utf8);
    return out;
}

}  // namespace vevu::text
