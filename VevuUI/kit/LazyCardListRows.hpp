// The rows of a lazy card list, and where each key sits among them: an
// open-addressing table of row numbers that compares against the rows' own
// keys, so indexing tens of thousands of rows copies no key and allocates
// once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vevu {

struct LazyRow {
    std::string key;
    std::uint64_t revision = 0;  // changes whenever what the row shows changes
    int kind = 0;                // rows of one kind share recycled widgets

    bool operator==(const LazyRow&) const = default;
};

class LazyRowIndex {
public:
    // Indexes the rows, dropping each row whose key an earlier one has, and
    // gives them back in their order.
    [[nodiscard]] std::vector<LazyRow> take(std::vector<LazyRow> rows);

    // The row with the key among the rows `take` gave back (or rows with the
    // same keys in the same places).
    [[nodiscard]] std::optional<std::size_t> find(std::string_view key, const std::vector<LazyRow>& rows) const;

private:
    [[nodiscard]] std::size_t firstSlot(std::string_view key) const;

    std::vector<std::size_t> slots_;  // a row's number plus one; 0 is free
    std::size_t mask_ = 0;
};

}  // namespace vevu
