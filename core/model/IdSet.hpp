// Row ids under the records' text equality (canonical equivalence), so that
// an id written in another normalisation form is the same row: a set of
// ids, and maps keyed by id. Both hold each id in its canonical form; the
// ASCII ids that make up nearly all of them are looked up as they are,
// without a copy.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vevu {

// The form an id is held and looked up under (model/TextEquality
// canonicalText): a view of the id itself when it is ASCII, else its NFC,
// owned here. Views from view() live as long as the key.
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
    std::size_t operator()(std::string_view id) const noexcept { return std::hash<std::string_view>{}(id); }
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
