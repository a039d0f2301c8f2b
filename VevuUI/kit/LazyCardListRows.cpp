/*
 * Builds and searches a hash table of row positions by linear probing, settling collisions against
 * the keys held in the rows themselves. A lookup therefore needs rows with the same keys in the
 * same places as at the last build.
 */
#include "kit/LazyCardListRows.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

namespace vevu {

std::size_t LazyRowIndex::firstSlot(std::string_view key) const { return std::hash<std::string_view>{}(key)&mask_; }

std::vector<LazyRow> LazyRowIndex::take(std::vector<LazyRow> rows) {
    // At most half full, so a probe ends after a few slots.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(rows.size() * 2, 16));
    slots_.assign(capacity, 0);
    mask_ = capacity - 1;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::size_t slot = firstSlot(rows[i].key);
        bool repeated = false;
        while (slots_[slot] != 0) {
            if (rows[slots_[slot] - 1].key == rows[i].key) {
                repeated = true;
                break;
            }
            slot = (slot + 1) & mask_;
        }
        if (repeated) continue;
        // Slots name positions in the kept prefix, so a row moves down before its slot is filled:
        // with keys a, a, b, row 2 lands at 1 and its slot holds 2.
        if (kept != i) rows[kept] = std::move(rows[i]);
        slots_[slot] = kept + 1;
        ++kept;
    }
    rows.resize(kept);
    return rows;
}

std::optional<std::size_t> LazyRowIndex::find(std::string_view key, const std::vector<LazyRow>& rows) const {
    if (slots_.empty()) return std::nullopt;
    for (std::size_t slot = firstSlot(key); slots_[slot] != 0; slot = (slot + 1) & mask_) {
        const std::size_t index = slots_[slot] - 1;
        if (index < rows.size() && rows[index].key == key) return index;
    }
    return std::nullopt;
}

}  // namespace vevu
