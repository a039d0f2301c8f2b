// The stream's filter and order.
#include <algorithm>
#include <numeric>

#include "catalog/NoteSearch.hpp"
#include "model/NumberConversion.hpp"
#include "model/TextEquality.hpp"
#include "planning/NotePins.hpp"
#include "planning/OrderKeys.hpp"
#include "planning/StreamFeed.hpp"
#include "platform/text/Unaccented.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {
namespace {

NoteScope noteScope(const std::optional<StreamScope>& scope) {
    NoteScope narrowed;
    if (!scope) return narrowed;
    switch (scope->kind) {
        case StreamScope::Kind::brain:
            narrowed.selectedBrainId = scope->id;
            break;
        case StreamScope::Kind::tag:
            narrowed.tagId = scope->id;
            break;
        case StreamScope::Kind::person:
            narrowed.personId = scope->id;
            break;
        case StreamScope::Kind::archived:
            narrowed.archived = true;
            break;
    }
    return narrowed;
}

// What the sorts compare, worked out once per note.
struct SortKey {
    bool pinned = false;
    double date = 0;
    double updatedAt = 0;
    std::int64_t size = 0;
    std::string title;  // only for the title sort
    const std::string* id = nullptr;
};

// Newest first; equal dates by id, descending.
bool newer(const SortKey& a, const SortKey& b) {
    if (a.date != b.date) return a.date > b.date;
    return text::compareUtf16Order(*a.id, *b.id) > 0;
}

bool older(const SortKey& a, const SortKey& b) {
    if (a.date != b.date) return a.date < b.date;
    return text::utf16Less(*a.id, *b.id);
}

// Real titles before blank ones; equal titles, and blank ones among
// themselves, newest first.
bool titleFirst(const SortKey& a, const SortKey& b) {
    if (a.title.empty() != b.title.empty()) return b.title.empty();
    const int order = text::compareUtf16Order(a.title, b.title);
    return order == 0 ? newer(a, b) : order < 0;
}

// The feed sort alone, pins aside.
bool goesFirst(FeedSort sort, const SortKey& a, const SortKey& b) {
    switch (sort) {
        case FeedSort::newest:
            return newer(a, b);
        case FeedSort::oldest:
            return older(a, b);
        case FeedSort::edited:
            return a.updatedAt != b.updatedAt ? a.updatedAt > b.updatedAt : newer(a, b);
        case FeedSort::title:
            return titleFirst(a, b);
        case FeedSort::largest:
            return a.size != b.size ? a.size > b.size : newer(a, b);
    }
    return newer(a, b);
}

std::vector<SortKey> sortKeys(const std::vector<Note>& notes, const NotePins::Lookup& pins, FeedSort sort,
                              const FileSizes& fileSizes) {
    std::vector<SortKey> keys;
    keys.reserve(notes.size());
    for (const Note& note : notes) {
        SortKey key;
        key.pinned = pins.isPinned(note);
        key.date = detail::orderable(note.datedAt.value_or(note.createdAt));
        key.updatedAt = detail::orderable(note.updatedAt);
        if (sort == FeedSort::largest) {
            const std::int64_t* size = findId(fileSizes, note.id);
            key.size = size ? *size : 0;
        }
        if (sort == FeedSort::title) key.title = text::unaccentedLowercase(note.title);
        key.id = &note.id;
        keys.push_back(std::move(key));
    }
    return keys;
}

// The notes in the order of the positions, moved out.
std::vector<Note> arranged(std::vector<Note>& notes, const std::vector<std::size_t>& order) {
    std::vector<Note> result;
    result.reserve(order.size());
    for (const std::size_t position : order) result.push_back(std::move(notes[position]));
    return result;
}

std::vector<std::size_t> positions(std::size_t count) {
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    return order;
}

std::vector<Note> archiveOrder(std::vector<Note> notes) {
    std::vector<double> archivedAt;
    archivedAt.reserve(notes.size());
    for (const Note& note : notes) archivedAt.push_back(detail::orderable(note.archivedAt.value_or(0)));
    std::vector<std::size_t> order = positions(notes.size());
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return archivedAt[a] > archivedAt[b]; });
    return arranged(notes, order);
}

}  // namespace

namespace StreamFeed {

std::vector<Note> notes(const std::vector<Note>& notes, const std::optional<StreamScope>& scope,
                        const std::vector<Brain>& brains, const std::vector<Tag>& tags,
                        const std::vector<std::string>& pinnedNoteIds, FeedSort sort, const FileSizes& fileSizes) {
    std::vector<Note> scoped = NoteSearch::scoped(notes, noteScope(scope), tags, brains);
    if (scope && scope->kind == StreamScope::Kind::archived) return archiveOrder(std::move(scoped));

    const NotePins::Lookup pins(brains, pinnedNoteIds);
    const std::vector<SortKey> keys = sortKeys(scoped, pins, sort, fileSizes);
    std::vector<std::size_t> order = positions(scoped.size());
    // Stable, so that notes the order cannot tell apart (one id given twice)
    // keep their place.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (keys[a].pinned != keys[b].pinned) return keys[a].pinned;
        return goesFirst(sort, keys[a], keys[b]);
    });
    return arranged(scoped, order);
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
