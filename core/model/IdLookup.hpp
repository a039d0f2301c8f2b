// Sets of ids as the records define id equality: canonical equivalence ("é"
// equals "e" followed by U+0301), so an id matches however its text was
// composed.
//
// Most ids are ASCII ("att-" and a UUID), and an ASCII text is its own
// canonical form, so these helpers normalise only what needs it and, on the
// hot paths, compare views of the caller's strings instead of copies.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vevu {

using StringSet = std::unordered_set<std::string>;

// Canonical keys of ids as views: an id already in canonical form is its own
// key (a view of the caller's string, which must outlive the key); another
// id's key is its NFC form, kept by this object.
class CanonicalKeys {
public:
    [[nodiscard]] std::string_view of(const std::string& id);

private:
    std::deque<std::string> normalized_;
};

// Membership in a set the caller keeps. When every member is already in
// canonical form a lookup probes the set itself; otherwise a canonical copy
// is made once. Either way each lookup costs one hash probe, plus a
// normalisation only for a non-ASCII probe.
class IdLookup {
public:
    // The set must outlive the lookup.
    explicit IdLookup(const StringSet& ids);

    [[nodiscard]] bool contains(const std::string& id) const;
    [[nodiscard]] bool empty() const noexcept { return ids_->empty(); }

    // Tells the lookup that `id` was just added to its set, so later lookups
    // find it.
    void added(const std::string& id);

private:
    const StringSet* ids_;
    bool direct_ = true;  // every member of *ids_ is in canonical form
    StringSet canonical_;     // the canonical forms, when not direct
};

// Ids in the order first met, each once; the first spelling of an id is the
// one kept.
class UniqueIds {
public:
    // True when the id was not met before.
    bool add(const std::string& id);
    [[nodiscard]] bool contains(const std::string& id) const;
    [[nodiscard]] std::size_t size() const noexcept { return ids_.size(); }
    [[nodiscard]] bool empty() const noexcept { return ids_.empty(); }

    // The ids in order; leaves this empty, as if new.
    [[nodiscard]] std::vector<std::string> take();
    // The ids as a set.
    [[nodiscard]] StringSet set() const { return StringSet(ids_.begin(), ids_.end()); }

private:
    std::deque<std::string> ids_;  // a deque keeps each string where it is
    CanonicalKeys keys_;
    std::unordered_set<std::string_view> seen_;  // views of ids_ or keys_
};

}  // namespace vevu
