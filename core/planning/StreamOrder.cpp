// The stream's filter and order.
#include <algorithm>

#include "catalog/NoteSearch.hpp"
#include "model/NumberConversion.hpp"
#include "model/TextEquality.hpp"
#include "planning/NotePins.hpp"
#include "planning/SortOrder.hpp"
#include "planning/StreamFeed.hpp"
#include "platform/text/Unaccented.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {
namespace {

NoteScope noteScope(const std::optional<StreamScope>& scope) {
    NoteScope narrowed;
    if (!scope) return narrowed;
    switch (scope->kind) {
        case StreamScope::Kind::brain: narrowed.selectedBrainId = scope->id; break;
        case StreamScope::Kind::tag: narrowed.tagId = scope->id; break;
        case StreamScope::Kind::person: narrowed.personId = scope->id; break;
        case StreamScope::Kind::archived: narrowed.archived = true; break;
    }
    return narrowed;
}

// What the sorts compare, worked out once per note.
struct NoteSortKey {
    bool pinned = false;
    double date = 0;
    double updatedAt = 0;
    std::int64_t size = 0;
    std::string_view title;  // only for the title sort
    const std::string* id = nullptr;
};

// Newest first; equal dates by id, descending.
bool newer(const NoteSortKey& a, const NoteSortKey& b) {
    if (a.date != b.date) return a.date > b.date;
    return text::compareUtf16Order(*a.id, *b.id) > 0;
}

bool older(const NoteSortKey& a, const NoteSortKey& b) {
    if (a.date != b.date) return a.date < b.date;
    return text::utf16Less(*a.id, *b.id);
}

// Real titles before blank ones; equal titles, and blank ones among
// themselves, newest first.
bool titleFirst(const NoteSortKey& a, const NoteSortKey& b) {
    if (a.title.empty() != b.title.empty()) return b.title.empty();
    const int order = text::compareUtf16Order(a.title, b.title);
    return order == 0 ? newer(a, b) : order < 0;
}

// The feed sort alone, pins aside.
bool goesFirst(FeedSort sort, const NoteSortKey& a, const NoteSortKey& b) {
    switch (sort) {
        case FeedSort::newest: return newer(a, b);
        case FeedSort::oldest: return older(a, b);
        case FeedSort::edited: return a.updatedAt != b.updatedAt ? a.updatedAt > b.updatedAt : newer(a, b);
        case FeedSort::title: return titleFirst(a, b);
        case FeedSort::largest: return a.size != b.size ? a.size > b.size : newer(a, b);
    }
    return newer(a, b);
}

// The keys of the notes at the positions. The title keys are written one
// after another into `titles`, which the keys then view: one buffer instead
// of a text per note.
std::vector<NoteSortKey> sortKeys(const std::vector<Note>& notes, const std::vector<std::size_t>& positions,
                                  const NotePins::Lookup& pins, FeedSort sort, const FileSizes& fileSizes,
                                  std::string& titles) {
    std::vector<NoteSortKey> keys;
    keys.reserve(positions.size());
    std::vector<std::size_t> titleEnds;
    for (const std::size_t position : positions) {
        const Note& note = notes[position];
        NoteSortKey key;
        key.pinned = pins.isPinned(note);
        key.date = detail::orderable(note.datedAt.value_or(note.createdAt));
        key.updatedAt = detail::orderable(note.updatedAt);
        if (sort == FeedSort::largest) {
            const std::int64_t* size = findId(fileSizes, note.id);
            key.size = size ? *size : 0;
        }
        if (sort == FeedSort::title) {
            text::appendUnaccentedLowercase(titles, note.title);
            titleEnds.push_back(titles.size());
        }
        key.id = &note.id;
        keys.push_back(key);
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < titleEnds.size(); ++i) {
        keys[i].title = std::string_view(titles).substr(start, titleEnds[i] - start);
        start = titleEnds[i];
    }
    return keys;
}

// Where each note of the scope goes: indices into `scoped` in display order.
// Stable, so that notes the order cannot tell apart (one id given twice)
// keep their place.
std::vector<std::size_t> displayOrder(const std::vector<Note>& notes, const std::vector<std::size_t>& scoped,
                                      bool archive, const std::vector<Brain>& brains,
                                      const std::vector<std::string>& pinnedNoteIds, FeedSort sort,
                                      const FileSizes& fileSizes) {
    if (archive) {
        std::vector<double> archivedAt;
        archivedAt.reserve(scoped.size());
        for (const std::size_t position : scoped) {
            archivedAt.push_back(detail::orderable(notes[position].archivedAt.value_or(0)));
        }
        return detail::stableOrder(scoped.size(),
                                   [&](std::size_t a, std::size_t b) { return archivedAt[a] > archivedAt[b]; });
    }
    const NotePins::Lookup pins(brains, pinnedNoteIds);
    std::string titles;
    const std::vector<NoteSortKey> keys = sortKeys(notes, scoped, pins, sort, fileSizes, titles);
    return detail::stableOrder(scoped.size(), [&](std::size_t a, std::size_t b) {
        if (keys[a].pinned != keys[b].pinned) return keys[a].pinned;
        return goesFirst(sort, keys[a], keys[b]);
    });
}

bool isArchive(const std::optional<StreamScope>& scope) { return scope && scope->kind == StreamScope::Kind::archived; }

}  // namespace

namespace StreamFeed {

std::vector<std::size_t> positions(const std::vector<Note>& notes, const std::optional<StreamScope>& scope,
                                   const std::vector<Brain>& brains, const std::vector<Tag>& tags,
                                   const std::vector<std::string>& pinnedNoteIds, FeedSort sort,
                                   const FileSizes& fileSizes) {
    const std::vector<std::size_t> scoped = NoteSearch::scopedPositions(notes, noteScope(scope), tags, brains);
    std::vector<std::size_t> shown;
    shown.reserve(scoped.size());
    const std::vector<std::size_t> order =
        displayOrder(notes, scoped, isArchive(scope), brains, pinnedNoteIds, sort, fileSizes);
    for (const std::size_t index : order) shown.push_back(scoped[index]);
    return shown;
}

std::vector<Note> notes(const std::vector<Note>& notes, const std::optional<StreamScope>& scope,
                        const std::vector<Brain>& brains, const std::vector<Tag>& tags,
                        const std::vector<std::string>& pinnedNoteIds, FeedSort sort, const FileSizes& fileSizes) {
    const std::vector<std::size_t> scoped = NoteSearch::scopedPositions(notes, noteScope(scope), tags, brains);
    const std::vector<std::size_t> order =
        displayOrder(notes, scoped, isArchive(scope), brains, pinnedNoteIds, sort, fileSizes);
    // Copied in list order, then moved into place: a copy in display order
    // would jump about the notes' memory and take longer than both steps.
    std::vector<Note> copies;
    copies.reserve(scoped.size());
    for (const std::size_t position : scoped) copies.push_back(notes[position]);
    return detail::movedInOrder(copies, order);
}

FileSizes fileSizes(const std::vector<StoredAttachment>& attachments) {
    FileSizes sizes;
    for (const StoredAttachment& attachment : attachments) {
        std::int64_t& total = entryForId(sizes, attachment.noteId);
        total = saturatingAdd(total, attachment.size);
    }
    return sizes;
}

}  // namespace StreamFeed
}  // namespace vevu
