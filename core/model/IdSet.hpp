// A set of row ids under the records' text equality (canonical
// equivalence), so that an id written in another normalisation form is the
// same row.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace vevu::VaultMerge {

class IdSet {
public:
    IdSet() = default;
    template <class Ids>
    explicit IdSet(const Ids& ids) {
        for (const auto& id : ids) add(id);
    }

    // True when the id was not in the set yet.
    bool add(std::string_view id);
    [[nodiscard]] bool contains(std::string_view id) const;
    [[nodiscard]] bool empty() const noexcept { return keys_.empty(); }
    // The ids in their canonical form, in no particular order.
    [[nodiscard]] const std::unordered_set<std::string>& keys() const noexcept { return keys_; }

private:
    std::unordered_set<std::string> keys_;
};

}  // namespace vevu::VaultMerge
