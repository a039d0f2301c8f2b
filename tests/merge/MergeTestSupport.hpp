// Rows and tombstones for the merge tests, written as short texts so that a
// table of cases reads like the lists it merges.
#pragma once

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "model/Tombstone.hpp"

namespace vevu::fixtures::merge {

// A row that says where it came from.
struct Row {
    std::string id;
    double at = 0;     // its stamp
    std::string from;  // which input it is, for telling the winner
};

inline double stampOf(const Row& row) { return row.at; }

inline double number(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The words of a spec, each split at its "@": "a@5/L" gives "a" and "5/L".
inline std::vector<std::pair<std::string, std::string>> entries(std::string_view spec) {
    std::vector<std::pair<std::string, std::string>> result;
    std::istringstream in{std::string(spec)};
    for (std::string word; in >> word;) {
        const std::size_t at = word.find('@');
        result.emplace_back(word.substr(0, at), word.substr(at + 1));
    }
    return result;
}

// "a@5/L1 b@3/R": id, stamp and origin of each row.
inline std::vector<Row> rows(std::string_view spec) {
    std::vector<Row> result;
    for (const auto& [id, rest] : entries(spec)) {
        const std::size_t slash = rest.find('/');
        result.push_back({id, number(std::string_view(rest).substr(0, slash)), rest.substr(slash + 1)});
    }
    return result;
}

// "a@5 b@3": id and deletion time of each tombstone.
inline std::vector<Tombstone> tombsFrom(std::string_view spec) {
    std::vector<Tombstone> result;
    for (const auto& [id, time] : entries(spec)) result.emplace_back(id, number(time));
    return result;
}

// The rows as "id/from", sorted: merged lists promise one row per id, not an
// order.
inline std::string winners(const std::vector<Row>& merged) {
    std::vector<std::string> names;
    for (const Row& row : merged) names.push_back(row.id + "/" + row.from);
    std::ranges::sort(names);
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

// The tombstones as "id@time", in list order or sorted.
inline std::string listed(const std::vector<Tombstone>& list, bool sorted) {
    std::vector<std::string> names;
    for (const Tombstone& tomb : list) names.push_back(tomb.id + "@" + toJSONText(JSONValue(tomb.deletedAt)));
    if (sorted) std::ranges::sort(names);
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

inline JSONArray jsonRows(std::string_view text) { return *JSONValue::parse(text).arrayValue(); }

}  // namespace vevu::fixtures::merge
