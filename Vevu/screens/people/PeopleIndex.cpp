/*
 * Prepares sort order and folded search texts in the constructor, so that matches only has to look
 * for bytes and check character boundaries. byName_ and texts_ both refer to positions in the
 * vector given, so an index fits only that state of it.
 */
#include "Vevu/screens/people/PeopleIndex.hpp"

#include <algorithm>
#include <numeric>

#include "platform/text/Case.hpp"
#include "platform/text/Collation.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {

namespace {

// char may be signed: byte 0xC3 would be -61 and pass as ASCII without the cast.
bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Whether a character boundary lies at the byte offset of NFC text. Between
// two ASCII characters (but CR LF) there always is one, which spares the
// break iterator for most texts.
bool isBoundary(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return true;
    const char before = text[at - 1];
    const char after = text[at];
    if (isAscii(before) && isAscii(after)) return !(before == '\r' && after == '\n');
    const std::u16string utf16 = text::toUtf16(text);
    // The byte offset becomes a UTF-16 offset by measuring the prefix: after "é" it is 2 bytes but
    // 1 unit.
    return text::isGraphemeBoundary(utf16, text::utf16Length(text.substr(0, at)));
}

bool holds(std::string_view text, std::string_view form) {
    // A hit inside a character doesn't end the search. In "x̂x" the first "x" is followed by a
    // combining mark and is rejected, the second is accepted.
    for (std::size_t at = text.find(form); at != std::string_view::npos; at = text.find(form, at + 1)) {
        if (isBoundary(text, at) && isBoundary(text, at + form.size())) return true;
    }
    return false;
}

}  // namespace

PeopleIndex::PeopleIndex(const std::vector<VaultPerson>& people) {
    std::vector<std::string> keys;
    keys.reserve(people.size());
    texts_.reserve(people.size());
    for (const VaultPerson& person : people) {
        keys.push_back(text::collationKey(person.name, text::CollationStrength::secondary));
        std::vector<std::string> texts;
        texts.push_back(searchForm(person.name));
        texts.push_back(searchForm(person.company.value_or(std::string())));
        for (const std::string& email : person.emails()) texts.push_back(searchForm(email));
        texts_.push_back(std::move(texts));
    }
    byName_.resize(people.size());
    std::iota(byName_.begin(), byName_.end(), std::size_t{0});
    // Sorts positions, not people; keys[i] belongs to people[i].
    std::stable_sort(byName_.begin(), byName_.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
}

std::string PeopleIndex::searchForm(std::string_view typed) { return text::nfc(text::caseFolded(typed)); }

bool PeopleIndex::matches(std::size_t position, std::string_view form) const {
    // find would report an empty form at offset 0, hence the early answer.
    if (form.empty() || position >= texts_.size()) return false;
    return std::ranges::any_of(texts_[position], [&](const std::string& text) { return holds(text, form); });
}

}  // namespace vevu
