// Removing people: deleting them, and merging duplicates into a keeper. Both
// take the removed people out of the thoughts' links and leave tombstones
// for them and for the ids their addresses make, so that no device brings
// them back.
#include <algorithm>
#include <cstddef>
#include <utility>

#include "crypto/Seal.hpp"
#include "model/TextEquality.hpp"
#include "model/VaultWriteError.hpp"
#include "people/MentionIndex.hpp"
#include "people/PeopleError.hpp"
#include "people/PeopleRules.hpp"
#include "people/PersonMerge.hpp"
#include "writes/PeopleWrites.hpp"
#include "writes/PersonRows.hpp"
#include "writes/RawRows.hpp"
#include "writes/RenameMentions.hpp"
#include "writes/WritePrimitives.hpp"
#include "writes/mentions/MentionRewrite.hpp"

namespace vevu::VaultWrites {

namespace {

std::vector<Tombstone> tombstones(const std::vector<std::string>& ids, double at) {
    std::vector<Tombstone> made;
    made.reserve(ids.size());
    for (const std::string& id : ids) made.emplace_back(id, at);
    return made;
}

// The ids a deletion buries: each given id once, in ascending order, with
// the address ids of a person read under it after it; each id once.
std::vector<std::string> deletionIds(const std::vector<std::string>& given, const std::vector<VaultPerson>& people) {
    UniqueIds unique;
    for (const std::string& id : given) unique.add(id);
    std::vector<std::string> sorted = unique.take();
    std::sort(sorted.begin(), sorted.end());

    const IdMap<std::size_t> first = firstPositions(people);
    UniqueIds ids;
    for (const std::string& id : sorted) {
        if (const std::size_t* person = findId(first, id)) {
            for (const std::string& buried : PeopleRules::tombstoneIds(people[*person])) ids.add(buried);
        } else {
            ids.add(id);
        }
    }
    return ids.take();
}

bool sameIds(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::string& x, const std::string& y) { return textEqual(x, y); });
}

// Refuses a merge that would drop or write over a person it cannot read: a
// listed id whose row is there but opens as nobody (a tombstoned row counts,
// since it is not read either).
void requireReadable(std::string_view keeperId, const std::vector<std::string>& sourceIds, const JSONArray& rows,
                     const std::vector<VaultPerson>& people) {
    IdSet listed(sourceIds);
    listed.add(keeperId);
    IdSet read;
    for (const VaultPerson& person : people) read.add(person.id);
    for (const JSONValue& row : rows) {
        const std::string* id = detail::personRowId(row);
        if (id && listed.contains(*id) && !read.contains(*id)) throw PeopleError::unreadable();
    }
}

// The people of a merge, as read before it.
struct MergeParties {
    const VaultPerson& keeper;
    std::vector<VaultPerson> sources;  // in the order asked, each once, the keeper left out
    IdSet sourceIds;
};

// The mention forms the merge replaces: each source's mention slug among
// everybody, then the keeper's own, which changes when the merge removes
// the namesake it was told apart from. A slug is kept when it is not empty
// and is not the merged person's; repeats are harmless.
std::vector<std::string> mergedTokens(const MergeParties& parties, const std::vector<VaultPerson>& everybody,
                                      const std::string& newSlug) {
    const PeopleRules::detail::MentionIndex index(everybody);
    std::vector<std::string> tokens;
    const auto add = [&](const VaultPerson& person) {
        std::string slug = index.mentionSlugOf(person);
        if (!slug.empty() && !textEqual(slug, newSlug)) tokens.push_back("@" + slug);
    };
    for (const VaultPerson& source : parties.sources) add(source);
    add(parties.keeper);
    return tokens;
}

// The thought's links with the sources taken out and the keeper in their
// stead: the keeper keeps its place when it was linked, else comes last.
std::vector<std::string> movedLinks(const std::vector<std::string>& links, const MergeParties& parties) {
    std::vector<std::string> moved;
    moved.reserve(links.size() + 1);
    bool keeperLinked = false;
    for (const std::string& id : links) {
        if (parties.sourceIds.contains(id)) continue;
        keeperLinked = keeperLinked || textEqual(id, parties.keeper.id);
        moved.push_back(id);
    }
    if (!keeperLinked) moved.push_back(parties.keeper.id);
    return moved;
}

// Every thought linked to a source or the keeper, linked to the keeper
// instead. Where the tokens can be rewritten (the thought opens and lies
// outside shared brains) and the text changes, the thought is sealed again;
// otherwise only its stored links change. Either way it is stamped `at`.
void moveThoughts(const MergeParties& parties, const std::vector<std::string>& tokens, const std::string& newToken,
                  VaultSnapshot& snapshot, const SymmetricKey& key, double at) {
    IdSet linked = parties.sourceIds;
    linked.add(parties.keeper.id);
    const IdSet shared = detail::sharedBrainIds(snapshot.brains);
    const MentionRewrite::Rewriters rewrites(tokens, newToken);
    std::vector<std::size_t> changed;
    for (std::size_t position = 0; position < snapshot.notes.size(); ++position) {
        StoredNote& stored = snapshot.notes[position];
        if (!detail::linksAnyOf(stored, linked)) continue;
        std::vector<std::string> links = movedLinks(*stored.personIds, parties);
        if (!tokens.empty() && !shared.contains(stored.brainId)) {
            if (const std::optional<Note> thought = detail::openedOrNone(stored, key)) {
                Note rewritten = rewrites.apply(*thought);
                if (!(rewritten == *thought)) {
                    rewritten.personIds = std::move(links);
                    rewritten.updatedAt = at;
                    stored = Seal::note(rewritten, key);
                    changed.push_back(position);
                    continue;
                }
            }
        }
        if (sameIds(links, *stored.personIds)) continue;
        stored.personIds = std::move(links);
        stored.updatedAt = at;
        changed.push_back(position);
    }
    snapshot.rawNotes = syncRawRows(snapshot.notes, changed, std::move(snapshot.rawNotes));
}

// The sources' tombstones added, and those on the merged person's own ids
// lifted: a tombstone on one of them would hide the merged person's row, or
// a person the user makes again from one of its addresses.
std::vector<Tombstone> tombstonesAfterMerge(const MergeParties& parties, const VaultPerson& merged,
                                            std::vector<Tombstone> existing, double at) {
    const std::vector<std::string> buried = PeopleRules::tombstoneIdsAfterMerge(parties.sources, merged);
    const IdSet buriedSet(buried);
    IdSet lifted;
    for (const std::string& id : PeopleRules::tombstoneIds(merged)) {
        if (!buriedSet.contains(id)) lifted.add(id);
    }
    std::erase_if(existing, [&](const Tombstone& tombstone) { return lifted.contains(tombstone.id); });
    return addingTombstones(tombstones(buried, at), std::move(existing));
}

}  // namespace

VaultSnapshot deletePeople(const std::vector<std::string>& personIds, VaultSnapshot snapshot, const SymmetricKey& key,
                           double now) {
    const IdSet removed(personIds);
    if (removed.empty()) return snapshot;
    const double at = writeTime(now);
    const std::vector<VaultPerson> read = people(snapshot, key);

    std::vector<std::size_t> unlinked;
    for (std::size_t position = 0; position < snapshot.notes.size(); ++position) {
        StoredNote& note = snapshot.notes[position];
        if (!detail::linksAnyOf(note, removed)) continue;
        std::erase_if(*note.personIds, [&](const std::string& id) { return removed.contains(id); });
        note.updatedAt = at;
        unlinked.push_back(position);
    }
    snapshot.rawNotes = syncRawRows(snapshot.notes, unlinked, std::move(snapshot.rawNotes));
    snapshot.people = rawRows(snapshot.people.take(), removed);
    snapshot.deletedPeople =
        addingTombstones(tombstones(deletionIds(personIds, read), at), std::move(snapshot.deletedPeople));
    return snapshot;
}

WrittenPerson mergePeople(std::string_view keeperId, const std::vector<std::string>& sourceIds,
                          const PersonMergeResolution& resolution, VaultSnapshot snapshot, const SymmetricKey& key,
                          double now) {
    const double at = writeTime(now);
    const std::vector<VaultPerson> everybody = people(snapshot, key);
    requireReadable(keeperId, sourceIds, snapshot.people, everybody);
    const IdMap<std::size_t> first = firstPositions(everybody);
    const std::size_t* keeperAt = findId(first, keeperId);
    if (!keeperAt) throw VaultWriteError::missing();

    MergeParties parties{everybody[*keeperAt], {}, {}};
    for (const std::string& id : sourceIds) {
        if (textEqual(id, parties.keeper.id)) continue;
        const std::size_t* source = findId(first, id);
        if (source && parties.sourceIds.add(id)) parties.sources.push_back(everybody[*source]);
    }
    if (parties.sources.empty()) return WrittenPerson{std::move(snapshot), parties.keeper};

    VaultPerson merged = PeopleRules::merge(parties.keeper, parties.sources, resolution, at);
    std::vector<VaultPerson> staying;
    staying.reserve(everybody.size());
    for (std::size_t position = 0; position < everybody.size(); ++position) {
        if (parties.sourceIds.contains(everybody[position].id)) continue;
        staying.push_back(position == *keeperAt ? merged : everybody[position]);
    }
    const std::string newSlug = PeopleRules::mentionSlug(merged, staying);

    moveThoughts(parties, mergedTokens(parties, everybody, newSlug), "@" + newSlug, snapshot, key, at);
    snapshot = put(merged, std::move(snapshot), key);
    snapshot.people = rawRows(snapshot.people.take(), parties.sourceIds);
    snapshot.deletedPeople = tombstonesAfterMerge(parties, merged, std::move(snapshot.deletedPeople), at);
    return WrittenPerson{std::move(snapshot), std::move(merged)};
}

}  // namespace vevu::VaultWrites
