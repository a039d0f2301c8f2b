// Membership in a set of ids as the records define id equality: canonical
// equivalence ("é" equals "e" followed by U+0301), so an id matches however
// its text was composed.
//
// The sets callers keep hold ids as they met them. When every member is
// already in canonical form (ASCII ids always are) a lookup probes the set
// itself; otherwise a canonical copy is made once. Either way each lookup
// costs one hash probe, plus a normalisation only for a non-ASCII probe.
#pragma once

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vevu {

using IdSet = std::unordered_set<std::string>;

class IdLookup {
public:
    // The set must outlive the lookup.
    explicit IdLookup(const IdSet& ids);

    [[nodiscard]] bool contains(const std::string& id) const;
    [[nodiscard]] bool empty() const noexcept { return ids_->empty(); }

    // Tells the lookup that `id` was just added to its set, so later lookups
    // find it.
    void added(const std::string& id);

private:
    const IdSet* ids_;
    bool direct_ = true;  // every member of *ids_ is in canonical form
    IdSet canonical_;     // the canonical forms, when not direct
};

// Ids in the order first met, each once under canonical equivalence (the
// first spelling of an id is the one kept).
class UniqueIds {
public:
    // True when the id was not met before.
    bool add(const std::string& id);
    [[nodiscard]] bool contains(const std::string& id) const;

    [[nodiscard]] const std::vector<std::string>& list() const noexcept { return ids_; }
    [[nodiscard]] std::vector<std::string> takeList() { return std::move(ids_); }
    // The ids as a set, each in its first spelling.
    [[nodiscard]] IdSet set() const { return IdSet(ids_.begin(), ids_.end()); }

private:
    std::vector<std::string> ids_;
    IdSet keys_;  // canonical forms
};

}  // namespace vevu
