// Where each row of a list stands, by the row's id as the records compare
// ids (canonically), for lists of tens of thousands of rows that pages of
// records change one row at a time.
//
// The table keeps only each id's hash and its row's position, open
// addressed in one block: an id costs no allocation and no copy of its
// text. A probe that meets its hash reads the id of the row at that
// position, so a row must keep its id (canonically) while its position is
// held, as a replacing row does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/JSONValue.hpp"

namespace vevu::VaultRecordSync::detail {

class RowPositions {
public:
    // Looks ids up in `rows`, which must outlive this.
    explicit RowPositions(const JSONArray& rows) : rows_(&rows) {}

    // Looks ids up in `rows` from now on: a copy of the list this was made
    // for, say, whose rows hold the same ids at the same positions.
    void lookIn(const JSONArray& rows) noexcept { rows_ = &rows; }

    // Room for `count` ids without growing.
    void reserve(std::size_t count);

    [[nodiscard]] std::optional<std::size_t> find(std::string_view id) const { return findIn(*rows_, id); }
    // find() in `rows`, which hold the same ids at the same positions as the
    // rows this looks in.
    [[nodiscard]] std::optional<std::size_t> findIn(const JSONArray& rows, std::string_view id) const;
    // False, changing nothing, when the id already has a position.
    bool add(std::string_view id, std::size_t position);
    // The position the id had; none when it had none.
    std::optional<std::size_t> erase(std::string_view id);
    // Forgets the id only when it stands at `position`.
    void eraseAt(std::string_view id, std::size_t position);

    [[nodiscard]] std::size_t size() const noexcept { return size_; }

private:
    static constexpr std::size_t kEmpty = SIZE_MAX;
    static constexpr std::size_t kErased = SIZE_MAX - 1;

    struct Slot {
        std::uint64_t hash = 0;
        std::size_t position = kEmpty;
    };

    // The slot holding the id, else none.
    [[nodiscard]] std::optional<std::size_t> slotOf(std::string_view key, std::uint64_t hash) const {
        return slotIn(*rows_, key, hash);
    }
    [[nodiscard]] std::optional<std::size_t> slotIn(const JSONArray& rows, std::string_view key,
                                                    std::uint64_t hash) const;
    [[nodiscard]] static bool holds(const JSONArray& rows, const Slot& slot, std::string_view key, std::uint64_t hash);
    void growFor(std::size_t count);
    void place(std::uint64_t hash, std::size_t position);
    void forget(std::size_t slot);

    const JSONArray* rows_;
    std::vector<Slot> slots_;  // a power of two in size, or empty
    std::size_t size_ = 0;
    std::size_t erased_ = 0;
};

}  // namespace vevu::VaultRecordSync::detail
