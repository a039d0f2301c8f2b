// The edits of the thought editor's tag and people pickers, as pure
// functions of the snapshot, the data key, the time and the picker's choice.
// Each reads the thought's links from its sealed row in the snapshot it is
// given (the one of its turn in the write queue), so a link another write
// added just before is kept; a thought without a row has no links.
//
// Each throws what the vault writes throw (VaultWriteError for a thought
// that is gone or lies in a shared brain, OrganizeError or PeopleError for a
// name that makes no tag or person) and then leaves the snapshot alone: a
// tag or person made on the way is not kept either. The result equals the
// snapshot given when nothing changes. Times are `now` cut to whole
// milliseconds.
#pragma once

#include <string_view>

#include "crypto/VaultEnvelope.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::NoteLinkEdits {

// The thought with the tag linked (once, after those it has) or with every
// link to it removed.
[[nodiscard]] VaultSnapshot setTag(const VaultSnapshot& snapshot, double now, std::string_view noteId,
                                   std::string_view tagId, bool on);
// The same for a person; a thought without a people list has none.
[[nodiscard]] VaultSnapshot setPerson(const VaultSnapshot& snapshot, double now, std::string_view noteId,
                                      std::string_view personId, bool on);

// The tag the typed name means (an existing one reused, a missing one made)
// linked after the thought's tags, unless the thought carries it already.
[[nodiscard]] VaultSnapshot addNewTag(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                      std::string_view name, std::string_view noteId);
// A person made from the typed name (an address naming an existing person
// gives that person) linked after the thought's people, unless the thought
// has them already.
[[nodiscard]] VaultSnapshot addNewPerson(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                         std::string_view name, std::string_view noteId);

}  // namespace vevu::NoteLinkEdits
