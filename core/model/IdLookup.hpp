// Sets and maps of ids as the records define id equality: canonical
// equivalence ("é" equals "e" followed by U+0301), so an id matches however
// its text was composed.
//
// Most ids are ASCII ("att-" and a UUID), and an ASCII text is its own
// canonical form, so these helpers normalise only what needs it and, on the
// hot paths, compare views of the caller's strings instead of copies.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    bool direct_ = true;   // every member of *ids_ is in canonical form
    StringSet canonical_;  // the canonical forms, when not direct
};

// Ids in the order first met, each once; the first spelling of an id is the
// one kept.
class UniqueIds {
public:
    // True when the id was not met before; adding for the side effect alone
    // is common, so the answer may be dropped.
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

// The form one id is held and looked up under (its canonical form): a view
// of the id itself when it is in that form already, else its NFC, owned
// here. Views from view() live as long as the key.
class IdKey {
public:
    explicit IdKey(std::string_view id);
    IdKey(const IdKey&) = delete;
    IdKey& operator=(const IdKey&) = delete;

    [[nodiscard]] std::string_view view() const noexcept { return view_; }

private:
    std::string owned_;
    std::string_view view_;
};

// Hashing that looks up std::string keys by view.
struct IdHash {
    using is_transparent = void;
    [[nodiscard]] std::size_t operator()(std::string_view id) const noexcept {
        return std::hash<std::string_view>{}(id);
    }
};

// A map from canonical ids; look up with IdKey(id).view().
template <class Value>
using IdMap = std::unordered_map<std::string, Value, IdHash, std::equal_to<>>;

// The value under the id, nullptr when there is none.
template <class Value>
[[nodiscard]] const Value* findId(const IdMap<Value>& map, std::string_view id) {
    const IdKey key(id);
    const auto found = map.find(key.view());
    return found == map.end() ? nullptr : &found->second;
}

// The value under the id, made with Value{} when there is none.
template <class Value>
Value& entryForId(IdMap<Value>& map, std::string_view id) {
    const IdKey key(id);
    if (const auto found = map.find(key.view()); found != map.end()) return found->second;
    return map.try_emplace(std::string(key.view())).first->second;
}

// A set of ids, each held in its canonical form, so that spellings of one
// id count once.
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
    [[nodiscard]] std::size_t size() const noexcept { return keys_.size(); }
    // The ids in their canonical form, in no particular order.
    [[nodiscard]] const std::unordered_set<std::string, IdHash, std::equal_to<>>& keys() const noexcept {
        return keys_;
    }

private:
    std::unordered_set<std::string, IdHash, std::equal_to<>> keys_;
};

}  // namespace vevu
