// The main window's read side: the note list of the section shown, the feed
// sort and its write, and the note and todo search. The list is kept as
// positions into `notes` and made again only when one of its inputs
// changes, since the widgets read it on every change of anything.
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "catalog/NoteSearch.hpp"
#include "planning/NotePins.hpp"
#include "planning/StreamFeed.hpp"
#include "planning/TodoSearch.hpp"
#include "platform/text/Trim.hpp"
#include "shared/SharedBrains.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu {
namespace app_feed {

// The result refers into the snapshot, or to one shared empty list when no pins are stored, so it
// must not be kept after the snapshot is replaced or destroyed.
const std::vector<std::string>& pinnedNoteIds(const VaultSnapshot& snapshot) {
    static const std::vector<std::string> none;
    const auto& pins = snapshot.settings.pinnedNoteIds;
    return pins ? *pins : none;
}

// A vault that stores no sort reads as newest. feedSortChange compares through this too, so
// choosing newest there counts as no change.
FeedSort feedSort(const VaultSnapshot& snapshot) { return snapshot.settings.feedSort.value_or(FeedSort::newest); }

// Sections without a scope of their own, the stream among them, give nullopt. A shared section
// never gets here from computeFeedList, which answers it earlier.
std::optional<StreamScope> streamScope(const WindowSection& section) {
    switch (section.kind) {
        case WindowSection::Kind::brain: return StreamScope::brain(section.id);
        case WindowSection::Kind::tag: return StreamScope::tag(section.id);
        case WindowSection::Kind::person: return StreamScope::person(section.id);
        case WindowSection::Kind::archived: return StreamScope::archived();
        default: return std::nullopt;
    }
}

}  // namespace app_feed

// Positions below ownCount index `own`, the rest index `joined` after ownCount is taken off: with
// ownCount 3, position 4 is joined[1]. `own` must be the same notes the list was computed from, or
// rows point at other notes; a row or position out of range throws.
const Note& AppModel::FeedList::at(std::size_t row, const std::vector<Note>& own) const {
    const std::size_t position = positions.at(row);
    return position < ownCount ? own.at(position) : joined.at(position - ownCount);
}

std::vector<Note> AppModel::feedNotes() {
    const FeedList& list = feedList();
    std::vector<Note> shown;
    shown.reserve(list.size());
    for (std::size_t row = 0; row < list.size(); ++row) shown.push_back(list.at(row, notes.get()));
    return shown;
}

// The observers are registered once, on the first call. The returned reference lasts only until
// one of the observed fields changes, since that drops the list, so callers must not hold it
// across such a change.
const AppModel::FeedList& AppModel::feedList() {
    if (!feedWatched_) {
        feedWatched_ = true;
        // A change only drops the list; the next read computes it. Several changes in a row thus
        // cost one computation.
        const auto stale = [this](const auto&...) { feedList_.reset(); };
        (void)notes.observe(stale);
        (void)brains.observe(stale);
        (void)tags.observe(stale);
        (void)remoteSnapshot.observe(stale);
        (void)sharedBrains.observe(stale);
        (void)windowSection.observe(stale);
    }
    if (!feedList_) feedList_ = computeFeedList();
    return *feedList_;
}

AppModel::FeedList AppModel::computeFeedList() {
    const WindowSection& section = windowSection.get();
    if (section.kind == WindowSection::Kind::shared) return sharedSectionFeed(section.id);

    const VaultSnapshot& snapshot = remoteSnapshot.get();
    FeedList list;
    list.ownCount = notes->size();
    // Only the stream mixes in notes of shared brains; brain, tag, person and archived sections
    // list own notes alone.
    if (section.kind == WindowSection::Kind::stream) list.joined = sharedLiveNotes();
    const FeedSort sort = app_feed::feedSort(snapshot);
    FileSizes sizes;
    // Sizes matter to this sort alone, so the attachment rows are copied only for it; the other
    // sorts pass an empty map.
    if (sort == FeedSort::largest) {
        std::vector<StoredAttachment> attachments;
        if (snapshot.attachments) attachments = snapshot.attachments->rows();
        if (!list.joined.empty()) {
            for (const SharedBrainContents& brain : sharedBrains.get()) {
                attachments.insert(attachments.end(), brain.attachments.begin(), brain.attachments.end());
            }
        }
        sizes = StreamFeed::fileSizes(attachments);
    }
    const std::optional<StreamScope> scope = app_feed::streamScope(section);
    const auto& pins = app_feed::pinnedNoteIds(snapshot);
    // Without shared notes the positions index `notes` directly, which saves copying the whole
    // list.
    if (list.joined.empty()) {
        list.positions = StreamFeed::positions(notes.get(), scope, brains.get(), tags.get(), pins, sort, sizes);
        return list;
    }
    // The positions of the joined list are places in the own notes followed
    // by the shared ones, which is what FeedList reads them as.
    std::vector<Note> joined = notes.get();
    joined.insert(joined.end(), list.joined.begin(), list.joined.end());
    list.positions = StreamFeed::positions(joined, scope, brains.get(), tags.get(), pins, sort, sizes);
    return list;
}

// An unknown brain id gives an empty list. The rows come from `joined` alone, and the feed sort is
// not applied: the brain's own order stays, apart from the pins.
AppModel::FeedList AppModel::sharedSectionFeed(const std::string& brainId) const {
    FeedList list;
    const std::optional<SharedBrainContents> brain = sharedBrain(brainId);
    if (!brain) return list;
    const auto& pinList = app_feed::pinnedNoteIds(remoteSnapshot.get());
    const IdSet pins(pinList);
    list.joined = brain->notes;
    // The pin flag is set afresh from this vault's pins, replacing what the shared note carried,
    // and an archived note is never pinned. This has to precede the partition, which reads the
    // flag.
    for (Note& note : list.joined) note.pinned = !note.archivedAt && pins.contains(note.id);
    // Stable, so both groups keep their order: A, B, C, D with B and D pinned becomes B, D, A, C.
    std::stable_partition(list.joined.begin(), list.joined.end(), [](const Note& note) { return note.pinned == true; });
    list.positions.resize(list.joined.size());
    // The notes already stand in display order, so row n is simply position n.
    std::iota(list.positions.begin(), list.positions.end(), std::size_t{0});
    return list;
}

std::vector<Note> AppModel::sharedLiveNotes() const {
    // Without shared brains there is nothing to add, and the own notes' ids
    // need not be gathered to leave them out.
    if (sharedBrains->empty()) return {};
    return StreamFeed::sharedLive(sharedBrains.get(), notes.get(), app_feed::pinnedNoteIds(remoteSnapshot.get()));
}

async::Task<> AppModel::setFeedSort(FeedSort sort) {
    DecidedEdit edit = feedSortEdit(sort);
    co_await queueDecidedEdit(std::move(edit));
}

AppModel::DecidedEdit AppModel::feedSortEdit(FeedSort sort) const {
    // The lambda holds the runtime by reference, so the runtime must outlive the queued edit. The
    // clock is read when the edit runs, and the sort is compared with the snapshot handed over
    // then.
    return [&runtime = runtime_, sort](const VaultSnapshot& snapshot, const crypto::SymmetricKey&) {
        return feedSortChange(snapshot, runtime.clock().nowMillis(), sort);
    };
}

// Returns nullopt when the sort in effect is already the one asked for; otherwise a changed copy
// with the setting stamped at the write time.
std::optional<VaultSnapshot> AppModel::feedSortChange(const VaultSnapshot& snapshot, double now, FeedSort sort) {
    if (app_feed::feedSort(snapshot) == sort) return std::nullopt;
    VaultSnapshot changed = snapshot;
    changed.settings.feedSort = sort;
    changed.settings.markChanged("feedSort", VaultWrites::writeTime(now));
    return changed;
}

bool AppModel::isSearching() const {
    if (windowSection->kind == WindowSection::Kind::todos) return false;
    return !text::trim(searchQuery.get(), text::TrimSet::spacesAndLineEnds).empty();
}

// A brain section narrows the search to that brain, but only for notes that are not archived; the
// archived search covers own notes from every section. Elsewhere shared live notes join in, and a
// tag or person section does not narrow the hits.
std::vector<NoteSearchHit> AppModel::searchHits(bool archived) const {
    const WindowSection& section = windowSection.get();
    NoteScope scope{.archived = archived};
    std::vector<Note> shared;
    if (section.kind == WindowSection::Kind::brain) {
        if (!archived) scope.selectedBrainId = section.id;
    } else if (!archived) {
        shared = sharedLiveNotes();
    }
    // With nothing shared to add, the search runs on the model's own lists without copying them.
    if (shared.empty()) {
        return NoteSearch::hits(notes.get(), searchQuery.get(), tags.get(), people.get(), searchFiles.get(), scope,
                                brains.get());
    }
    std::vector<Note> pool = notes.get();
    pool.insert(pool.end(), shared.begin(), shared.end());
    std::vector<Tag> allTags = tags.get();
    std::vector<SearchFile> allFiles = searchFiles.get();
    // Shared notes are searched along with the tags and files of their brains, so both are
    // appended to the own ones; people and brains stay the vault's own.
    for (const SharedBrainContents& brain : sharedBrains.get()) {
        allTags.insert(allTags.end(), brain.tags.begin(), brain.tags.end());
    }
    const std::vector<SearchFile> sharedFiles = SharedBrains::searchFiles(sharedBrains.get(), shared);
    allFiles.insert(allFiles.end(), sharedFiles.begin(), sharedFiles.end());
    return NoteSearch::hits(pool, searchQuery.get(), allTags, people.get(), allFiles, scope, brains.get());
}

std::vector<Todo> AppModel::todoSearchResults(const std::vector<Todo>& shown) const {
    const TodoItemsById items(todoItems->begin(), todoItems->end());
    return TodoSearch::filter(shown, searchQuery.get(), items, tags.get(), people.get(), notes.get());
}

}  // namespace vevu
