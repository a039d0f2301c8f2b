// One list of rows reduced to one row per id: of several rows with one id
// the one with the larger stamp, the later one on equal stamps. Ids keep the
// order in which the list first names them, so that merges built on this are
// reproducible.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "merge/RowStamps.hpp"
#include "model/RowOverlay.hpp"
#include "model/TextEquality.hpp"

namespace vevu::VaultMerge::detail {

template <IdentifiedRow Row>
class RowsById {
public:
    struct Entry {
        std::string key;  // the canonical id
        const Row* row;
        double stamp;
    };

    // Keeps pointers into `rows`, which must outlive this value.
    template <RowStamp<Row> Stamp>
    RowsById(const std::vector<Row>& rows, const Stamp& stamp) {
        entries_.reserve(rows.size());
        slots_.reserve(rows.size());
        for (const Row& row : rows) add(row, comparableStamp(stamp(row)));
    }

    // In first-seen order of ids.
    [[nodiscard]] const std::vector<Entry>& entries() const noexcept { return entries_; }
    // The kept row of a canonical id; nullptr when the list lacks it.
    [[nodiscard]] const Entry* find(const std::string& key) const {
        const auto slot = slots_.find(key);
        return slot == slots_.end() ? nullptr : &entries_[slot->second];
    }
    [[nodiscard]] const Entry* findId(const std::string& id) const { return find(canonicalText(id)); }

private:
    void add(const Row& row, double stamp) {
        std::string key = canonicalText(row.id);
        const auto [slot, inserted] = slots_.try_emplace(key, entries_.size());
        if (inserted) {
            entries_.push_back(Entry{std::move(key), &row, stamp});
            return;
        }
        Entry& kept = entries_[slot->second];
        if (!(kept.stamp > stamp)) {
            kept.row = &row;
            kept.stamp = stamp;
        }
    }

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> slots_;
};

}  // namespace vevu::VaultMerge::detail
