#include "model/IdLookup.hpp"

#include "model/TextEquality.hpp"
#include "platform/text/Normalization.hpp"

namespace vevu {
namespace {

bool isCanonical(const std::string& id) { return isAsciiText(id) || text::isNfc(id); }

}  // namespace

IdLookup::IdLookup(const IdSet& ids) : ids_(&ids) {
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
    const IdSet& set = direct_ ? *ids_ : canonical_;
    if (isAsciiText(id)) return set.contains(id);
    return set.contains(canonicalText(id));
}

void IdLookup::added(const std::string& id) {
    if (!direct_) {
        canonical_.insert(canonicalText(id));
        return;
    }
    if (isCanonical(id)) return;
    direct_ = false;
    canonical_.reserve(ids_->size());
    for (const std::string& member : *ids_) canonical_.insert(canonicalText(member));
}

bool UniqueIds::add(const std::string& id) {
    if (!keys_.insert(canonicalText(id)).second) return false;
    ids_.push_back(id);
    return true;
}

bool UniqueIds::contains(const std::string& id) const { return keys_.contains(canonicalText(id)); }

}  // namespace vevu
