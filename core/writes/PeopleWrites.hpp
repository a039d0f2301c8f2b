// The writes of the people screens: reading the vault's people, storing a
// person as its row under the size the sync can carry, creating a person
// from a typed name or address, updating one from the person editor (with
// its @mentions rewritten), deleting and merging people, and a person's
// photo and files.
//
// A person row is read and looked up as `people()` reads it: the first read
// person with an id is that person. A row that does not open is never
// written over: its person counts as missing, or stops a merge.
//
// Each takes the snapshot by value and returns the changed copy (with the
// person where told), or throws (PeopleError, VaultWriteError, the opening
// and sealing errors, JSONEncodeError for a `now` that is not finite) and
// leaves the caller's snapshot as it was. Every time stamped is `now` cut to
// whole milliseconds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/IncomingAttachment.hpp"
#include "model/VaultSnapshot.hpp"
#include "people/PersonChange.hpp"
#include "people/PersonMergeField.hpp"
#include "people/PersonWrites.hpp"
#include "people/VaultPerson.hpp"
#include "platform/time/Calendar.hpp"
#include "storage/AttachmentPrep.hpp"

namespace vevu::VaultWrites {

// The largest person row the sync carries, as PersonWrites::rowBytes
// measures it.
inline constexpr std::size_t maxPersonRowBytes = PersonWrites::maxRowBytes;

struct WrittenPerson {
    VaultSnapshot snapshot;
    VaultPerson person;
};

// The people of the snapshot in row order: every row that opens as a person
// and whose id has no tombstone. Never fails.
[[nodiscard]] std::vector<VaultPerson> people(const VaultSnapshot& snapshot, const SymmetricKey& key);

// The first of people() with the id. Throws VaultWriteError::missing when
// there is none.
[[nodiscard]] VaultPerson findPerson(std::string_view id, const VaultSnapshot& snapshot, const SymmetricKey& key);

// The snapshot with the person's row written (VaultPeople::row, so keys the
// person model does not know survive) in place of the row it is read from:
// the first row with its id that opens, else the first row with its id, else
// appended. Throws PeopleError::tooBigToSync for a new row over
// maxPersonRowBytes, or a changed row over it that grows. Nothing else
// changes: no tombstone, no time stamp.
[[nodiscard]] VaultSnapshot put(const VaultPerson& person, VaultSnapshot snapshot, const SymmetricKey& key);

// A new person from what the user typed, stored. The name is cleaned of
// edge blanks and quotes (a blank one: PeopleError::emptyName). A name
// holding "@" is an address: the person's id is the one the address makes
// ("person-" and the cleaned address), its name the local part as typed,
// its one address labelled "email". An address whose person already exists
// gives that person and the snapshot as it was. When the address's id is
// taken by a row that does not open, or is tombstoned, the person gets a
// fresh id instead, so no one is replaced or brought back; the tombstones
// stay.
[[nodiscard]] WrittenPerson createPerson(std::string_view name, VaultSnapshot snapshot, const SymmetricKey& key,
                                         double now);

// The person with the editor's change applied (PersonChange::applied) and
// stored. When the person's mention token changes, every other form of
// their mentions (the old slugs, and the "@" forms in the linked thoughts
// that name them) becomes the new token: in the linked thoughts and in every
// todo title, outside shared brains; what changes is stamped, a rewritten
// todo's thought too. A linked thought that does not open fails the update;
// a todo that does not open is passed over. `calendar` is the user's, for
// reading the thoughts as captures. Throws VaultWriteError::missing when no
// person has the id.
[[nodiscard]] VaultSnapshot updatePerson(std::string_view personId, const PersonChange& change, VaultSnapshot snapshot,
                                         const SymmetricKey& key, double now, const time::Calendar& calendar);

// The people of the ids removed: their rows gone, unlinked from every
// thought (stamped; shared brains too, the sealed text untouched), and
// tombstones left for each id in ascending order, a read person's address
// ids after its own. An id without a person still gets its tombstone. Todos
// keep their links. Nothing given: the snapshot as it was.
[[nodiscard]] VaultSnapshot deletePeople(const std::vector<std::string>& personIds, VaultSnapshot snapshot,
                                         const SymmetricKey& key, double now);

// The sources merged into the keeper (PeopleRules::merge with the user's
// choices) and removed behind tombstones. Every thought linked to a source
// is linked to the keeper instead (once); in the thoughts linked to either,
// outside shared brains, the mentions of the sources and the keeper's old
// mention become the merged person's token. A thought that does not open
// only has its links moved. Tombstones on the merged person's own ids are
// lifted. Todos keep their links. Throws PeopleError::unreadable when a
// listed id has a row that does not open, VaultWriteError::missing without
// the keeper; no source besides the keeper: the snapshot as it was.
[[nodiscard]] WrittenPerson mergePeople(std::string_view keeperId, const std::vector<std::string>& sourceIds,
                                        const PersonMergeResolution& resolution, VaultSnapshot snapshot,
                                        const SymmetricKey& key, double now);

// The person's photo made from the file (PersonWrites::newPhoto), or cleared
// without one, and the person stamped and stored.
[[nodiscard]] VaultSnapshot setPersonAvatar(std::string_view personId, const std::optional<IncomingAttachment>& file,
                                            VaultSnapshot snapshot, const SymmetricKey& key, double now,
                                            const AttachmentPrep::Encoder& encoder = AttachmentPrep::Encoder::system());

// The files made into person files (PersonWrites::newFile) after those the
// person has, in order; the first refusal stops the write with nothing
// added. The person is stamped and stored, also for an empty list.
[[nodiscard]] VaultSnapshot addPersonFiles(std::string_view personId, std::vector<IncomingAttachment> files,
                                           VaultSnapshot snapshot, const SymmetricKey& key, double now,
                                           const AttachmentPrep::Encoder& encoder = AttachmentPrep::Encoder::system());

// Every file of the person with the id removed (the photo is not looked
// at), and the person stamped and stored, also when none had it.
[[nodiscard]] VaultSnapshot removePersonFile(std::string_view personId, std::string_view fileId, VaultSnapshot snapshot,
                                             const SymmetricKey& key, double now);

}  // namespace vevu::VaultWrites
