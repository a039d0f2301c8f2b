#include "merge/RowPositions.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <string>

#include "model/IdLookup.hpp"
#include "model/RowOverlay.hpp"

namespace vevu::VaultRecordSync::detail {
namespace {

// At most half the slots are taken (held or erased), so a probe ends soon
// at an empty slot.
constexpr std::size_t kSlotsPerId = 2;
constexpr std::size_t kFewestSlots = 16;

std::uint64_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

void RowPositions::reserve(std::size_t count) { growFor(count); }

std::optional<std::size_t> RowPositions::findIn(const JSONArray& rows, std::string_view id) const {
    const IdKey key(id);
    const std::optional<std::size_t> slot = slotIn(rows, key.view(), hashOf(key.view()));
    if (!slot) return std::nullopt;
    return slots_[*slot].position;
}

bool RowPositions::add(std::string_view id, std::size_t position) {
    const IdKey key(id);
    const std::uint64_t hash = hashOf(key.view());
    if (slotOf(key.view(), hash)) return false;
    growFor(size_ + 1);
    place(hash, position);
    ++size_;
    return true;
}

std::optional<std::size_t> RowPositions::erase(std::string_view id) {
    const IdKey key(id);
    const std::optional<std::size_t> slot = slotOf(key.view(), hashOf(key.view()));
    if (!slot) return std::nullopt;
    const std::size_t position = slots_[*slot].position;
    forget(*slot);
    return position;
}

void RowPositions::eraseAt(std::string_view id, std::size_t position) {
    const IdKey key(id);
    const std::optional<std::size_t> slot = slotOf(key.view(), hashOf(key.view()));
    if (slot && slots_[*slot].position == position) forget(*slot);
}

std::optional<std::size_t> RowPositions::slotIn(const JSONArray& rows, std::string_view key, std::uint64_t hash) const {
    if (slots_.empty()) return std::nullopt;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        if (slots_[slot].position == kEmpty) return std::nullopt;
        if (holds(rows, slots_[slot], key, hash)) return slot;
    }
}

bool RowPositions::holds(const JSONArray& rows, const Slot& slot, std::string_view key, std::uint64_t hash) {
    if (slot.position == kErased || slot.hash != hash) return false;
    const std::string* id = rowStringId(rows[slot.position]);
    return id != nullptr && IdKey(*id).view() == key;
}

void RowPositions::growFor(std::size_t count) {
    if ((count + erased_) * kSlotsPerId <= slots_.size()) return;
    // Erased slots are dropped on the way, so the table grows only for ids
    // it holds.
    const std::size_t wanted = std::max(std::bit_ceil(std::max(count, size_) * kSlotsPerId), kFewestSlots);
    std::vector<Slot> old(wanted);
    old.swap(slots_);
    erased_ = 0;
    for (const Slot& slot : old) {
        if (slot.position != kEmpty && slot.position != kErased) place(slot.hash, slot.position);
    }
}

void RowPositions::place(std::uint64_t hash, std::size_t position) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    // The id is known to be absent; erased slots stay erased until the
    // table is next rebuilt, so every probe of a held id still reaches it.
    while (slots_[slot].position != kEmpty) slot = (slot + 1) & mask;
    slots_[slot] = Slot{hash, position};
}

void RowPositions::forget(std::size_t slot) {
    slots_[slot].position = kErased;
    --size_;
    ++erased_;
}

}  // namespace vevu::VaultRecordSync::detail
