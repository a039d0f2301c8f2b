#include "platform/text/Graphemes.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <memory>
#include <stdexcept>

#include "platform/text/detail/IcuSupport.hpp"

namespace vevu::text {

namespace {

// Character break iterators are expensive to create, so each thread keeps a
// few. A lease takes one out for the duration of a call and puts it back, so
// a visitor that itself counts graphemes gets its own iterator instead of
// moving the one its caller is walking.
class IteratorLease {
public:
    IteratorLease() : iterator_(take()) {}
    ~IteratorLease() { giveBack(std::move(iterator_)); }
    IteratorLease(const IteratorLease&) = delete;
    IteratorLease& operator=(const IteratorLease&) = delete;

    icu::BreakIterator& over(std::u16string_view text) {
        UText ut = UTEXT_INITIALIZER;
        UErrorCode status = U_ZERO_ERROR;
        utext_openUChars(&ut, text.data(), detail::checkedLength(text.size()), &status);
        attach(&ut, status);
        return *iterator_;
    }

    // Boundaries are then byte offsets into the UTF-8 text.
    icu::BreakIterator& over(std::string_view text) {
        UText ut = UTEXT_INITIALIZER;
        UErrorCode status = U_ZERO_ERROR;
        utext_openUTF8(&ut, text.data(), detail::checkedLength(text.size()), &status);
        attach(&ut, status);
        return *iterator_;
    }

private:
    using Pool = std::vector<std::unique_ptr<icu::BreakIterator>>;
    static constexpr std::size_t kPoolLimit = 4;

    static Pool& pool() {
        thread_local Pool iterators;
        return iterators;
    }

    static std::unique_ptr<icu::BreakIterator> take() {
        Pool& iterators = pool();
        if (!iterators.empty()) {
            auto iterator = std::move(iterators.back());
            iterators.pop_back();
            return iterator;
        }
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> iterator(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !iterator) throw std::runtime_error("ICU break iterator unavailable");
        return iterator;
    }

    static void giveBack(std::unique_ptr<icu::BreakIterator> iterator) {
        Pool& iterators = pool();
        if (iterator && iterators.size() < kPoolLimit) iterators.push_back(std::move(iterator));
    }

    void attach(UText* ut, UErrorCode status) {
        // The iterator keeps a shallow clone of the UText, which points at the
        // caller's buffer; that buffer outlives every use within the call.
        if (U_SUCCESS(status)) iterator_->setText(ut, status);
        utext_close(ut);
        if (U_FAILURE(status)) throw std::runtime_error("ICU break iterator rejected the text");
    }

    std::unique_ptr<icu::BreakIterator> iterator_;
};

// True when `text` is one unit that is a whole code point on its own: one
// character, whatever the break rules say, so they need not be asked (a
// typed key mostly is one).
[[nodiscard]] bool oneWholeUnit(std::string_view text) {
    return text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80;
}
[[nodiscard]] bool oneWholeUnit(std::u16string_view text) {
    return text.size() == 1 && (text[0] < 0xD800 || text[0] > 0xDFFF);
}

template <typename Text>
std::size_t countIn(Text text) {
    if (text.empty()) return 0;
    if (oneWholeUnit(text)) return 1;
    IteratorLease lease;
    icu::BreakIterator& it = lease.over(text);
    std::size_t count = 0;
    for (int32_t b = it.next(); b != icu::BreakIterator::DONE; b = it.next()) ++count;
    return count;
}

// Offset after the first n characters.
template <typename Text>
std::size_t prefixEnd(Text text, std::size_t n) {
    if (n == 0 || text.empty()) return 0;
    IteratorLease lease;
    icu::BreakIterator& it = lease.over(text);
    int32_t boundary = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t next = it.next();
        if (next == icu::BreakIterator::DONE) break;
        boundary = next;
    }
    return static_cast<std::size_t>(boundary);
}

// Offset where the last n characters begin.
template <typename Text>
std::size_t suffixStart(Text text, std::size_t n) {
    if (text.empty()) return 0;
    if (n == 0) return text.size();
    IteratorLease lease;
    icu::BreakIterator& it = lease.over(text);
    int32_t boundary = it.last();
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t previous = it.previous();
        if (previous == icu::BreakIterator::DONE) break;
        boundary = previous;
    }
    return static_cast<std::size_t>(boundary);
}

}  // namespace

std::size_t graphemeCount(std::string_view utf8) { return countIn(utf8); }
std::size_t graphemeCount(std::u16string_view utf16) { return countIn(utf16); }

std::string graphemePrefix(std::string_view utf8, std::size_t n) {
    return std::string(utf8.substr(0, prefixEnd(utf8, n)));
}
std::u16string graphemePrefix(std::u16string_view utf16, std::size_t n) {
    return std::u16string(utf16.substr(0, prefixEnd(utf16, n)));
}
std::string graphemeSuffix(std::string_view utf8, std::size_t n) {
    return std::string(utf8.substr(suffixStart(utf8, n)));
}
std::u16string graphemeSuffix(std::u16string_view utf16, std::size_t n) {
    return std::u16string(utf16.substr(suffixStart(utf16, n)));
}

std::string firstGrapheme(std::string_view utf8) { return graphemePrefix(utf8, 1); }
std::string lastGrapheme(std::string_view utf8) { return graphemeSuffix(utf8, 1); }

bool isGraphemeBoundary(std::u16string_view utf16, std::size_t index) {
    if (index == 0 || index == utf16.size()) return true;
    if (index > utf16.size()) return false;
    IteratorLease lease;
    return lease.over(utf16).isBoundary(static_cast<int32_t>(index));
}

std::vector<std::size_t> graphemeBoundaries(std::u16string_view utf16) {
    std::vector<std::size_t> boundaries{0};
    forEachGrapheme(utf16, [&](std::size_t, std::size_t end) {
        boundaries.push_back(end);
        return true;
    });
    return boundaries;
}

std::vector<std::string> graphemes(std::string_view utf8) {
    std::vector<std::string> out;
    if (utf8.empty()) return out;
    IteratorLease lease;
    icu::BreakIterator& it = lease.over(utf8);
    int32_t begin = it.first();
    for (int32_t end = it.next(); end != icu::BreakIterator::DONE; begin = end, end = it.next()) {
        out.emplace_back(utf8.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
    }
    return out;
}

void forEachGrapheme(std::u16string_view utf16, const std::function<bool(std::size_t, std::size_t)>& visit) {
    if (utf16.empty()) return;
    IteratorLease lease;
    icu::BreakIterator& it = lease.over(utf16);
    int32_t begin = it.first();
    for (int32_t end = it.next(); end != icu::BreakIterator::DONE; begin = end, end = it.next()) {
        if (!visit(static_cast<std::size_t>(begin), static_cast<std::size_t>(end))) return;
    }
}

}  // namespace vevu::text
