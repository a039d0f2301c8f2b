// The sidebar's counts and the thoughts of shared brains.
#include <limits>

#include "planning/StreamFeed.hpp"

namespace vevu {
namespace {

// Adds one per listing, so an id listed twice in the same note counts twice.
void countEach(IdMap<std::size_t>& counts, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) ++entryForId(counts, id);
}

// Calls `take` with every note of the shared brains that sharedLive takes,
// in order.
template <class Take>
void forEachSharedLive(const detail::SharedNoteLists& shared, const std::vector<Note>& besides, Take take) {
    // Starting with the ids of `besides` lets one set reject both the caller's own notes and
    // repeats between shared brains.
    IdSet seen;
    for (const Note& note : besides) seen.add(note.id);
    for (const std::vector<Note>* brainNotes : shared) {
        for (const Note& note : *brainNotes) {
            // The order of the tests matters: a note that does not show is never added to `seen`.
            // If the first brain holds note A archived and the second holds it live, the second
            // copy is still taken.
            if (note.showsInFeed() && seen.add(note.id)) take(note);
        }
    }
}

std::size_t saturatingSum(std::size_t a, std::size_t b) {
    std::size_t sum = 0;
    // The builtin returns true when the sum does not fit, and the largest value then stands in for
    // the wrapped one.
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::size_t>::max() : sum;
}

}  // namespace

std::size_t FeedCounts::brainTotal(std::string_view brainId, const std::vector<Brain>& brainList) const {
    const Nesting::Forest forest(brainList);
    // One flag per position of `brainList`, so the loop below must walk that same list in the same
    // order.
    const std::vector<bool> inside = forest.subtree(brainId);
    std::size_t total = 0;
    for (std::size_t position = 0; position < brainList.size(); ++position) {
        if (!inside[position]) continue;
        // Null when no live note is filed in that brain; it then adds nothing.
        const std::size_t* count = findId(brains, brainList[position].id);
        if (count) total = saturatingSum(total, *count);
    }
    return total;
}

namespace StreamFeed {

FeedCounts counts(const std::vector<Note>& notes) {
    FeedCounts counts;
    for (const Note& note : notes) {
        // Tested before the archive, so an archived habit note does not raise `archived` either.
        if (note.isHabitNote()) continue;
        if (note.archivedAt) {
            ++counts.archived;
            continue;
        }
        ++entryForId(counts.brains, note.brainId);
        countEach(counts.tags, note.tagIds);
        countEach(counts.people, note.personIds);
    }
    return counts;
}

}  // namespace StreamFeed

namespace detail {

std::vector<Note> sharedLive(const SharedNoteLists& shared, const std::vector<Note>& besides,
                             const std::vector<std::string>& pinnedNoteIds) {
    const IdSet pinned(pinnedNoteIds);
    std::vector<Note> taken;
    forEachSharedLive(shared, besides, [&](const Note& note) {
        Note copy = note;
        copy.pinned = pinned.contains(note.id);
        taken.push_back(std::move(copy));
    });
    return taken;
}

std::size_t streamTotal(const std::vector<Note>& notes, const SharedNoteLists& shared) {
    std::size_t total = 0;
    for (const Note& note : notes) {
        if (note.showsInFeed()) ++total;
    }
    // Passing `notes` as `besides` keeps a note held in both places from counting twice. With A
    // live and B archived in `notes`, and A, B and C live in a shared brain, the total is 2: A,
    // then C.
    forEachSharedLive(shared, notes, [&](const Note&) { ++total; });
    return total;
}

}  // namespace detail
}  // namespace vevu
