/*
 * Merges two JSON arrays into one row per id, going by stamp. JSONRowsById takes in both lists in
 * its constructor, first list first, and rows() then copies out the winners that a filter accepts.
 * The two mergeJSONRows overloads differ only in that filter: one accepts every row, the other
 * asks DeletionTimes.
 */
#include "merge/JSONRowMerge.hpp"

#include <cstddef>
#include <string>
#include <unordered_map>

#include "merge/DeletionTimes.hpp"
#include "merge/RowStamps.hpp"
#include "model/RowOverlay.hpp"
#include "model/TextEquality.hpp"

namespace vevu::VaultMerge {
namespace {

// Points into the input arrays, which must outlive it; rows are copied only when the result is
// built.
struct KeptRow {
    const JSONValue* row;
    double stamp;
};

// The rows of both lists reduced to one per id, in first-seen order, and the
// rows without an id.
class JSONRowsById {
public:
    JSONRowsById(const JSONArray& first, const JSONArray& second) {
        kept_.reserve(first.size() + second.size());
        for (const JSONValue& row : first) add(row);
        for (const JSONValue& row : second) add(row);
    }

    // The kept rows that `keep` accepts, then the rows without an id.
    template <class Keep>
    JSONArray rows(const Keep& keep) const {
        JSONArray result;
        result.reserve(kept_.size() + withoutId_.size());
        for (const KeptRow& kept : kept_) {
            if (keep(kept)) result.push_back(*kept.row);
        }
        for (const JSONValue* row : withoutId_) result.push_back(*row);
        return result;
    }

private:
    void add(const JSONValue& row) {
        const std::string* id = rowStringId(row);
        if (!id) {
            withoutId_.push_back(&row);
            return;
        }
        const double stamp = jsonRowStamp(row);
        // The slot is the index the row will get in kept_ if its id is new.
        const auto [slot, inserted] = slots_.try_emplace(canonicalText(*id), kept_.size());
        if (inserted) {
            kept_.push_back({&row, stamp});
        } else if (KeptRow& kept = kept_[slot->second]; stamp >= kept.stamp) {
            // The winner takes over the slot, so the id keeps its first-seen place: A at 5, B at
            // 3, then A at 5 gives the second A, then B.
            kept = {&row, stamp};
        }
    }

    std::vector<KeptRow> kept_;
    std::unordered_map<std::string, std::size_t> slots_;
    std::vector<const JSONValue*> withoutId_;
};

}  // namespace

JSONArray mergeJSONRows(const JSONArray& first, const JSONArray& second) {
    return JSONRowsById(first, second).rows([](const KeptRow&) { return true; });
}

JSONArray mergeJSONRows(const JSONArray& first, const JSONArray& second, const std::vector<Tombstone>& deleted) {
    const DeletionTimes deletions(deleted);
    return JSONRowsById(first, second).rows([&](const KeptRow& kept) {
        // Kept rows were all added with an id, so there is one to dereference here.
        return deletions.survives(*rowStringId(*kept.row), kept.stamp);
    });
}

}  // namespace vevu::VaultMerge
