// The logic behind the thought editor's tag and person pickers and its
// bookkeeping of mentions: which tags a thought may be given, the rows a
// picker shows (chosen first, then by use or by match), whether typed text
// may create a tag or person and the new tag's path, the row Enter picks,
// the tag and person ids the title and body mention, and a fingerprint that
// tells the editor when its mention links must be rebuilt.
//
// Pure functions over values; nothing fails. Ids that name no tag or person
// are skipped wherever they occur. Pickers pass a limit of 8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/Note.hpp"
#include "model/Tag.hpp"
#include "model/TipTapDoc.hpp"
#include "people/VaultPerson.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

// Tag id (canonical form, model/TextEquality canonicalText) to the number of
// times notes list it.
using TagUsage = std::unordered_map<std::string, std::int64_t>;

// One row as the Enter key sees it.
struct EnterRow {
    std::string label;  // the text shown
    bool on = false;    // already chosen
};

namespace ThoughtPickers {

// The field's text trimmed, without one leading `prefix` character ("#" or
// "@"), trimmed again.
[[nodiscard]] std::string searchText(std::string_view text, std::string_view prefix);

// The tags a thought may be given: without a shared brain, the personal tags;
// in a shared brain, its tags followed by the personal tags whose slug path
// none of them has. Colour codes (#fff, #a1b2c3) are never offered.
[[nodiscard]] std::vector<Tag> tags(const std::vector<Tag>& all, const std::optional<std::string>& sharedId);

// How often each tag id occurs (twice in one list counts twice).
[[nodiscard]] TagUsage tagUsage(const std::vector<Note>& notes);
[[nodiscard]] TagUsage tagUsage(const std::vector<std::vector<std::string>>& tagIds);

// The tag picker's rows. With a query: the pool's tags ranked by the mention
// ranking, at most `limit`. Without one: the chosen tags in pool order (never
// cut), then the others by use, slug path and id, up to `limit` rows in all.
// Paths are read in `all` when given, else in the pool.
[[nodiscard]] std::vector<Tag> tagRows(std::string_view query, const std::vector<Tag>& pool,
                                       const std::vector<std::string>& chosen, const TagUsage& usage, std::size_t limit,
                                       const std::optional<std::vector<Tag>>& all = std::nullopt);

// Whether the typed text may become a new tag: 1 to 3 levels with non-empty
// slugs, not a colour code or short number, and no tag of the pool with that
// slug path (nor, for one level, with that slug as its own name).
[[nodiscard]] bool canCreateTag(std::string_view text, const std::vector<Tag>& pool,
                                const std::optional<std::vector<Tag>>& all = std::nullopt);

// The slug path of a new tag: «#Work Stuff/ Q3 Plans » -> «work-stuff/q3-plans».
[[nodiscard]] std::string newTagPath(std::string_view text);

// The person picker's rows. With a query: people whose name or an address
// holds it (case and accents ignored), at most `limit`. Without one: the
// chosen people in the order of `chosen`, then the 6 most recently used or
// changed others, whatever the limit.
[[nodiscard]] std::vector<VaultPerson> peopleRows(std::string_view query, const std::vector<VaultPerson>& people,
                                                  const std::vector<std::string>& chosen, std::size_t limit);

// Whether the typed text may become a new person: not empty, not reserved,
// and no person already has that name (ignoring case and surrounding
// spaces).
[[nodiscard]] bool canCreatePerson(std::string_view text, const std::vector<VaultPerson>& people);

// The row Enter picks: the first row not yet on whose label, or a word of
// it, starts with the typed text (without "@" or "#", case ignored).
[[nodiscard]] std::optional<std::size_t> enterPick(std::string_view text, const std::vector<EnterRow>& rows);

// The body's lines that can carry mentions, joined with line feeds: code
// blocks and inline code are left out, hard breaks become line feeds.
[[nodiscard]] std::string mentionText(const TipTapDoc& body);

// The tag and person ids that the title and body mention in the capture
// syntax, read in `calendar`. Canonical members.
[[nodiscard]] std::unordered_set<std::string> typedIds(std::string_view title, const TipTapDoc& body,
                                                       const std::vector<Tag>& tags,
                                                       const std::vector<VaultPerson>& people,
                                                       const time::Calendar& calendar);

// A hash of the tags' ids, names and parents and the people's ids and change
// times, in list order. Seeded once per process: compare only within a run.
[[nodiscard]] std::uint64_t linkFingerprint(const std::vector<Tag>& tags, const std::vector<VaultPerson>& people);

// The ids with `id` added at the end (once) or every copy removed.
[[nodiscard]] std::vector<std::string> setting(const std::vector<std::string>& ids, std::string_view id, bool on);

}  // namespace ThoughtPickers
}  // namespace vevu
