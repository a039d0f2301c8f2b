// The stream: the main list of thoughts. All live thoughts, those of one
// brain with the brains below it, of one tag with the tags below it, of one
// person, or the archive; ordered by the user's feed sort with pinned
// thoughts first. Also the sidebar's counts and brain lists, the live
// thoughts of shared brains, and the small texts of a thought card.
//
// Habit notes never show in the stream and are never counted. A live note
// is neither archived nor a habit note. The date of a note is its `datedAt`,
// else its `createdAt`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "model/AttachmentKind.hpp"
#include "model/Brain.hpp"
#include "model/FeedChoices.hpp"
#include "model/IdLookup.hpp"
#include "model/Note.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "model/TipTapDoc.hpp"
#include "planning/Nesting.hpp"
#include "planning/SharedBrainNotes.hpp"

namespace vevu {

// What a stream shows. Ids compare by canonical equivalence.
struct StreamScope {
    enum class Kind { brain, tag, person, archived };

    Kind kind = Kind::archived;
    std::string id;  // the brain, tag or person; empty for the archive

    [[nodiscard]] static StreamScope brain(std::string brainId) { return {Kind::brain, std::move(brainId)}; }
    [[nodiscard]] static StreamScope tag(std::string tagId) { return {Kind::tag, std::move(tagId)}; }
    [[nodiscard]] static StreamScope person(std::string personId) { return {Kind::person, std::move(personId)}; }
    [[nodiscard]] static StreamScope archived() { return {Kind::archived, {}}; }

    friend bool operator==(const StreamScope& a, const StreamScope& b);
};

// Byte totals of attachments by note id (canonical ids).
using FileSizes = IdMap<std::int64_t>;

// The sidebar's counts, keyed by canonical ids (look up with findId).
struct FeedCounts {
    IdMap<std::size_t> brains;  // live notes filed in the brain
    IdMap<std::size_t> tags;    // occurrences in live notes' tags, one per listing
    IdMap<std::size_t> people;  // occurrences in live notes' people, one per listing
    std::size_t archived = 0;   // archived notes that are not habit notes

    // The counts of the brain and of every brain of the list below it (by
    // Nesting::isDescendant), archived brains too. 0 when no brain of the
    // list has the id, whatever the counts hold.
    [[nodiscard]] std::size_t brainTotal(std::string_view brainId, const std::vector<Brain>& brainList) const;

    bool operator==(const FeedCounts&) const = default;
};

// One attachment chip of a thought card: what it counts, its text and the
// name of the symbol drawn beside it.
struct FileSummary {
    AttachmentKind kind = AttachmentKind::file;
    std::string label;
    std::string symbol;

    bool operator==(const FileSummary&) const = default;

    // Up to three chips, pictures, then recordings, then other files, each
    // kind once when a note has at least one: "Photo" / "N photos" ("photo"),
    // "Voice memo" / "N voice memos" ("waveform"), "File" / "N files"
    // ("doc"). `kinds` holds one entry per attachment.
    [[nodiscard]] static std::vector<FileSummary> of(const std::vector<AttachmentKind>& kinds);
};

namespace detail {

// The notes of each opened shared brain, in order.
using SharedNoteLists = std::vector<const std::vector<Note>*>;

template <class Shared>
[[nodiscard]] SharedNoteLists noteLists(const Shared& shared) {
    SharedNoteLists lists;
    lists.reserve(std::size(shared));
    for (const auto& brain : shared) lists.push_back(&brain.notes);
    return lists;
}

[[nodiscard]] std::vector<Note> sharedLive(const SharedNoteLists& shared, const std::vector<Note>& besides,
                                           const std::vector<std::string>& pinnedNoteIds);
[[nodiscard]] std::size_t streamTotal(const std::vector<Note>& notes, const SharedNoteLists& shared);

}  // namespace detail

namespace StreamFeed {

// The notes of the stream in display order. Without a scope, every live
// note; with one, NoteSearch::scoped narrows them.
//  - The archive: by archive time, latest first (absent counts as 0), equal
//    times in the given order; no pins, no feed sort.
//  - Otherwise pinned notes first (NotePins rules over `brains`), then the
//    feed sort: newest or oldest by date, edited by last change, latest
//    first; title by the title without accents and letter case in UTF-16
//    order, blank titles last; largest by the note's total in `fileSizes`
//    (0 when missing). Ties, and every tie of the other sorts, fall back to
//    newest, whose own ties go by id in descending UTF-16 order (oldest:
//    ascending). A time that is not a number sorts as the earliest.
[[nodiscard]] std::vector<Note> notes(const std::vector<Note>& notes, const std::optional<StreamScope>& scope,
                                      const std::vector<Brain>& brains, const std::vector<Tag>& tags,
                                      const std::vector<std::string>& pinnedNoteIds, FeedSort sort,
                                      const FileSizes& fileSizes);

// The same stream as positions in `notes`, for a view that shows the notes
// where they are instead of copying them.
[[nodiscard]] std::vector<std::size_t> positions(const std::vector<Note>& notes,
                                                 const std::optional<StreamScope>& scope,
                                                 const std::vector<Brain>& brains, const std::vector<Tag>& tags,
                                                 const std::vector<std::string>& pinnedNoteIds, FeedSort sort,
                                                 const FileSizes& fileSizes);

// The sizes of each note's attachments added up; a total beyond the int64
// range stops at its end.
[[nodiscard]] FileSizes fileSizes(const std::vector<StoredAttachment>& attachments);

[[nodiscard]] FeedCounts counts(const std::vector<Note>& notes);

// The live notes of the shared brains, in order, that are not among
// `besides` (archived ones included) and not met in an earlier shared brain;
// each carries the user's pin for it in `pinned` (true or false). `shared`
// is a list of opened shared brains, each holding its `notes`.
template <class Shared = std::vector<SharedBrainNotes>>
requires HoldsSharedNotes<std::ranges::range_value_t<Shared>>
[[nodiscard]] std::vector<Note> sharedLive(const Shared& shared, const std::vector<Note>& besides,
                                           const std::vector<std::string>& pinnedNoteIds) {
    return detail::sharedLive(detail::noteLists(shared), besides, pinnedNoteIds);
}

// The live notes plus the live notes of the shared brains that sharedLive
// adds to them.
template <class Shared = std::vector<SharedBrainNotes>>
requires HoldsSharedNotes<std::ranges::range_value_t<Shared>>
[[nodiscard]] std::size_t streamTotal(const std::vector<Note>& notes, const Shared& shared) {
    return detail::streamTotal(notes, detail::noteLists(shared));
}

// The second line of a thought card: the note's text, trimmed, after its
// title when it begins with the title; empty when the text is empty or is
// the title alone.
[[nodiscard]] std::string preview(const Note& note);

// The sidebar's personal brains (not archived, not shared): the inbox at
// the top, then the tree of the others. A brain below the inbox comes flat
// after the tree.
[[nodiscard]] std::vector<TreeRow<Brain>> brainRows(const std::vector<Brain>& brains, std::string_view inboxId);

// The tree of the shared brains that are not archived.
[[nodiscard]] std::vector<TreeRow<Brain>> sharedBrainRows(const std::vector<Brain>& brains);

// The brains a picker offers: those not archived, and `keeping` (the
// current choice) even when archived; in brainOrder, equal ones in list
// order.
[[nodiscard]] std::vector<Brain> pickerBrains(const std::vector<Brain>& brains,
                                              const std::optional<std::string>& keeping);

}  // namespace StreamFeed

// Whether the first brain goes before the second in a picker: "brain-inbox"
// first, then names compared without letter case in the user's locale. A
// strict order: the inbox does not go before itself.
[[nodiscard]] bool brainOrder(const Brain& first, const Brain& second);

}  // namespace vevu

template <>
struct std::hash<vevu::StreamScope> {
    [[nodiscard]] std::size_t operator()(const vevu::StreamScope& scope) const;
};
