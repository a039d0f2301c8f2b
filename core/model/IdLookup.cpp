/*
 * Compares ids by canonical form, so differently composed spellings of one text match. ASCII and
 * NFC ids serve as their own keys through views, and other ids are normalised into storage the
 * helper owns. IdLookup probes the caller's set directly until a member needs normalising, then
 * switches for good to its own canonical copy. UniqueIds and IdSet keep what they are given.
 */
#include "model/IdLookup.hpp"

#include <iterator>

#include "model/TextEquality.hpp"
#include "platform/text/Normalization.hpp"

namespace vevu {
namespace {

bool isCanonical(const std::string& id) { return isAsciiText(id) || text::isNfc(id); }

}  // namespace

std::string_view CanonicalKeys::of(const std::string& id) {
    if (isCanonical(id)) return id;
    // Growing a deque at its end leaves earlier strings in place, so views already returned stay
    // valid.
    return normalized_.emplace_back(text::nfc(id));
}

IdLookup::IdLookup(const StringSet& ids) : ids_(&ids) {
    for (const std::string& id : ids) {
        if (!isCanonical(id)) {
            direct_ = false;
            break;
        }
    }
    if (direct_) return;
    canonical_.reserve(ids.size());
    for (const std::string& id : ids) canonical_.insert(canonicalText(id));
}

bool IdLookup::contains(const std::string& id) const {
    const StringSet& set = direct_ ? *ids_ : canonical_;
    if (isAsciiText(id)) return set.contains(id);
    return set.contains(canonicalText(id));
}

void IdLookup::added(const std::string& id) {
    if (!direct_) {
        canonical_.insert(canonicalText(id));
        return;
    }
    // Call this after the id is in the set: the first non-canonical id triggers a rebuild from
    // *ids_, which is expected to hold it already.
    if (isCanonical(id)) return;
    direct_ = false;
    canonical_.reserve(ids_->size());
    for (const std::string& member : *ids_) canonical_.insert(canonicalText(member));
}

bool UniqueIds::add(const std::string& id) {
    if (contains(id)) return false;
    const std::string& kept = ids_.emplace_back(id);
    // The key comes from the stored copy, because a view of the caller's id could dangle once the
    // call returns.
    seen_.insert(keys_.of(kept));
    return true;
}

bool UniqueIds::contains(const std::string& id) const {
    if (isAsciiText(id)) return seen_.contains(id);
    return seen_.contains(canonicalText(id));
}

std::vector<std::string> UniqueIds::take() {
    seen_.clear();  // its views may point into the strings handed over
    std::vector<std::string> ids(std::make_move_iterator(ids_.begin()), std::make_move_iterator(ids_.end()));
    ids_.clear();
    keys_ = CanonicalKeys();
    return ids;
}

IdKey::IdKey(std::string_view id) : view_(id) {
    if (isAsciiText(id) || text::isNfc(id)) return;
    owned_ = text::nfc(id);
    view_ = owned_;
}

bool IdSet::add(std::string_view id) {
    const IdKey key(id);
    if (keys_.contains(key.view())) return false;
    keys_.emplace(key.view());
    return true;
}

bool IdSet::contains(std::string_view id) const {
    const IdKey key(id);
    return keys_.contains(key.view());
}

}  // namespace vevu
