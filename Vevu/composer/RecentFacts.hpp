// What the recent list and the thought detail show of a thought, worked
// out from the thought, the catalog and the moment on each evaluation:
// the shown title, the previews, the age and the dated line, the brain,
// tags and people it names, the row's accessibility label and a file's
// line. Nothing is cached; none of it fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vevu/model/state/AttachmentSummary.hpp"
#include "catalog/MentionCatalogTypes.hpp"
#include "kit/CardClock.hpp"
#include "model/Brain.hpp"
#include "model/Note.hpp"
#include "model/Tag.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::RecentFacts {

inline constexpr std::string_view untitledText = "Untitled thought";
// Characters of a row's preview, the ellipsis included.
inline constexpr std::int64_t rowPreviewLimit = 180;
// Tags a row names before "+" and the count of the others.
inline constexpr std::size_t rowTagCount = 3;

// The title, or "Untitled thought" for an empty one (blanks stay blanks).
[[nodiscard]] std::string shownTitle(const Note& note);
[[nodiscard]] bool isPinned(const Note& note);

// The first brain with the thought's brainId; none when none matches.
[[nodiscard]] std::optional<Brain> brainOf(const Note& note, const std::vector<Brain>& brains);
// The tags (people) whose id the thought names, in the catalog's order;
// ids the catalog lacks are skipped.
[[nodiscard]] std::vector<Tag> tagsOf(const Note& note, const std::vector<Tag>& tags);
[[nodiscard]] std::vector<MentionPerson> peopleOf(const Note& note, const std::vector<MentionPerson>& people);

// The text below the title: a row's cut to rowPreviewLimit characters, the
// detail's whole. None when it would be empty or repeat the raw title.
[[nodiscard]] std::optional<std::string> rowPreview(const Note& note);
[[nodiscard]] std::optional<std::string> detailText(const Note& note);

// "just now", "5m ago", ... or the month and day, in the moment's locale.
[[nodiscard]] std::string age(const Note& note, const CardMoment& moment);
// The day as the calendar's locale writes month and day ("Mar 5",
// "5. März"), in its zone.
[[nodiscard]] std::string monthAndDay(double ms, const time::Calendar& calendar);
// The detail's line under the title: the age, "dated " and the day, and
// "pinned", joined by " · ".
[[nodiscard]] std::string datedLine(const Note& note, const CardMoment& moment);

// What assistive technology reads for a row: the title, "Pinned", the
// preview, "Brain <name>", "Tag <name>" for every tag, the attachments
// label and the age, joined by ", ".
[[nodiscard]] std::string rowAccessibleLabel(const Note& note, const std::optional<Brain>& brain,
                                             const std::vector<Tag>& tags,
                                             const std::optional<std::string>& attachmentsLabel,
                                             const std::string& age);

// A file's line: "Recording · 0:07" for a recording of known length, else
// the name, " · " and its size.
[[nodiscard]] std::string attachmentTitle(const AttachmentSummary& item);

}  // namespace vevu::RecentFacts
