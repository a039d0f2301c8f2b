// The words of the notice about rows the push held back as too large to
// send (RecordSyncResult::heldRows): a display name for a held record key
// and the notice's sentence. Pure; never fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "people/VaultPerson.hpp"

namespace vevu::HeldRecords {

// The longest name, in user-perceived characters, "…" included.
inline constexpr std::size_t longestName = 40;

// The title of the note or todo, or the name of the person, that the record
// key ("notes:", "todos:" or "people:" and the row's id; the id is all the
// text after the first colon) names, trimmed of spaces and line ends and cut
// to `longestName` characters with "…". Absent for a key without a colon,
// another collection, a row that is not there and a blank title.
[[nodiscard]] std::optional<std::string> name(std::string_view key, const std::vector<Note>& notes,
                                              const std::vector<Todo>& todos, const std::vector<VaultPerson>& people);

// "“<name>” and <count − 1> more are too large to sync and stay on this
// <device>." and its forms for one row and for rows without a name.
[[nodiscard]] std::string message(std::int64_t count, const std::optional<std::string>& name, std::string_view device);

}  // namespace vevu::HeldRecords
