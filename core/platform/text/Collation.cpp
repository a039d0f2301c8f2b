#include "platform/text/Collation.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/tblcoll.h>
#include <unicode/usearch.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/text/Utf.hpp"
#include "platform/text/detail/IcuSupport.hpp"

namespace vevu::text {

namespace {

icu::Locale localeFor(std::string_view id) {
    if (id.empty()) return icu::Locale::getDefault();
    return icu::Locale(std::string(id).c_str());
}

icu::Collator::ECollationStrength icuStrength(CollationStrength strength) {
    switch (strength) {
        case CollationStrength::primary: return icu::Collator::PRIMARY;
        case CollationStrength::secondary: return icu::Collator::SECONDARY;
        case CollationStrength::tertiary: break;
    }
    return icu::Collator::TERTIARY;
}

// Collators are set up once per thread, locale and strength: creating one
// loads tailoring data, and sharing one across threads would need a lock.
// Null when ICU has no collator at all (missing data).
icu::Collator* collatorFor(std::string_view localeId, CollationStrength strength) {
    thread_local std::map<std::pair<std::string, CollationStrength>, std::unique_ptr<icu::Collator>> collators;
    // The default locale is read in place: copying an icu::Locale for every
    // comparison would cost more than many comparisons.
    std::optional<icu::Locale> named;
    if (!localeId.empty()) named = localeFor(localeId);
    const icu::Locale& locale = named ? *named : icu::Locale::getDefault();
    auto key = std::make_pair(std::string(locale.getName()), strength);
    if (auto found = collators.find(key); found != collators.end()) return found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) return nullptr;
    collator->setStrength(icuStrength(strength));
    return collators.emplace(std::move(key), std::move(collator)).first->second.get();
}

int sign(UCollationResult result) { return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0; }

// The last search a thread ran, kept so that testing one query against many
// texts prepares the query once. It owns its collator: the search points at
// it, and a collator from the shared per-thread map could be destroyed first
// when the thread ends.
class SearchCache {
public:
    SearchCache() = default;
    SearchCache(const SearchCache&) = delete;
    SearchCache& operator=(const SearchCache&) = delete;
    ~SearchCache() { close(); }

    bool contains(std::u16string_view haystack, std::u16string_view needle, std::string_view localeId) {
        const icu::Locale locale = localeFor(localeId);
        const bool reusable = search_ != nullptr && needle == needle_ && locale_ == locale.getName();
        if (!reusable && !prepare(needle, locale)) return false;
        UErrorCode status = U_ZERO_ERROR;
        usearch_setText(search_, textPointer(haystack), detail::checkedLength(haystack.size()), &status);
        if (U_FAILURE(status)) return false;
        const int32_t found = usearch_first(search_, &status);
        return U_SUCCESS(status) && found != USEARCH_DONE;
    }

private:
    // usearch refuses a null text pointer even with length 0.
    static const UChar* textPointer(std::u16string_view text) { return text.empty() ? u"" : text.data(); }

    void close() {
        if (search_ != nullptr) usearch_close(search_);
        search_ = nullptr;
        needle_.clear();
        locale_.clear();
    }

    bool prepare(std::u16string_view needle, const icu::Locale& locale) {
        close();
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> created(icu::Collator::createInstance(locale, status));
        auto* rules = dynamic_cast<icu::RuleBasedCollator*>(created.get());
        if (U_FAILURE(status) || rules == nullptr) return false;
        rules->setStrength(icu::Collator::PRIMARY);
        // A needle of ignorables only (a lone accent, say) would be found
        // everywhere; like an empty needle it is found nowhere.
        const icu::UnicodeString pattern = detail::alias(needle);
        if (rules->compare(pattern, icu::UnicodeString(), status) == UCOL_EQUAL || U_FAILURE(status)) {
            return false;
        }
        collator_ = std::move(created);
        needle_.assign(needle);
        // The search keeps pointers to the pattern (our own copy) and to the
        // text, which contains() sets again before every use.
        search_ = usearch_openFromCollator(needle_.data(), detail::checkedLength(needle_.size()), u" ", 1,
                                           rules->toUCollator(), nullptr, &status);
        if (U_FAILURE(status)) {
            close();
            return false;
        }
        locale_ = locale.getName();
        return true;
    }

    std::unique_ptr<icu::Collator> collator_;
    UStringSearch* search_ = nullptr;
    std::u16string needle_;
    std::string locale_;
};

}  // namespace

int collate(std::string_view a, std::string_view b, CollationStrength strength, std::string_view locale) {
    icu::Collator* collator = collatorFor(locale, strength);
    if (collator == nullptr) return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        collator->compareUTF8(icu::StringPiece(a.data(), detail::checkedLength(a.size())),
                              icu::StringPiece(b.data(), detail::checkedLength(b.size())), status);
    if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
    return sign(result);
}

std::string collationKey(std::string_view text, CollationStrength strength, std::string_view locale) {
    icu::Collator* collator = collatorFor(locale, strength);
    if (collator == nullptr) return std::string(text);
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), detail::checkedLength(text.size())));
    // A first guess that fits most short texts; ICU tells the whole length
    // (its final zero byte included) when the guess was short.
    const std::size_t guess = static_cast<std::size_t>(unicode.length()) * 4 + 16;
    std::string key(std::min<std::size_t>(guess, std::numeric_limits<int32_t>::max()), '\0');
    int32_t length =
        collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), detail::checkedLength(key.size()));
    if (length > detail::checkedLength(key.size())) {
        key.assign(static_cast<std::size_t>(length), '\0');
        length = collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), length);
    }
    // Without its final zero byte, so that keys compare as plain strings.
    key.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
    return key;
}

int localizedCompare(std::string_view a, std::string_view b, std::string_view locale) {
    return collate(a, b, CollationStrength::tertiary, locale);
}

int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b, std::string_view locale) {
    return collate(a, b, CollationStrength::secondary, locale);
}

bool localizedStandardContains(std::string_view haystack, std::string_view needle, std::string_view locale) {
    if (needle.empty() || haystack.empty()) return false;
    thread_local SearchCache cache;
    return cache.contains(toUtf16(haystack), toUtf16(needle), locale);
}

}  // namespace vevu::text
