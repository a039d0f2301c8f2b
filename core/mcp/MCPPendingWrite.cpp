/*
 * Decodes one queued AI change from JSON and derives the two texts its row shows. The write is
 * read first and its nested arguments through lenientBody, so unusable arguments cost the row its
 * summary but not its place in the list. action() looks the operation up in a fixed table, while
 * detail() passes the body through chosenText, firstLine and shortened, in that order. Neither
 * text is stored: both are worked out from the fields on each call.
 */
#include "mcp/MCPPendingWrite.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "model/JSONObjectReader.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {

namespace {

// The declared size must match the number of rows. A larger one would still compile and fill up
// with empty pairs; action() would then match a missing operation, held as "", and return an empty
// label instead of "Change".
constexpr std::array<std::pair<std::string_view, std::string_view>, 28> kActionLabels{{
    {"create", "New thought"},
    {"edit", "Edit a thought"},
    {"append", "Add to a thought"},
    {"delete", "Delete a thought"},
    {"move", "Move a thought"},
    {"pin", "Pin a thought"},
    {"unpin", "Unpin a thought"},
    {"add_tag", "Tag a thought"},
    {"remove_tag", "Untag a thought"},
    {"create_todo", "New todo"},
    {"edit_todo", "Edit a todo"},
    {"delete_todo", "Delete a todo"},
    {"complete", "Complete a todo"},
    {"uncomplete", "Reopen a todo"},
    {"accept", "Accept a todo"},
    {"dismiss", "Dismiss a todo"},
    {"create_brain", "New brain"},
    {"rename_brain", "Rename a brain"},
    {"archive_brain", "Archive a brain"},
    {"create_tag", "New tag"},
    {"rename_tag", "Rename a tag"},
    {"create_person", "New person"},
    {"rename_person", "Rename a person"},
    {"wait_on", "Wait on something"},
    {"park", "Park a todo"},
    {"check_again", "Check again later"},
    {"resolve_await", "End an Await"},
    {"edit_await", "Edit an Await"},
}};

constexpr std::size_t kDetailLength = 80;
constexpr std::string_view kEllipsis = "\u2026";

using Text = std::optional<std::string>;

Text trimmed(const Text& value) { return value ? text::trimmedOrNil(*value) : std::nullopt; }

// The new value alone, or "old to new" when the old one is given too; absent
// without a new value.
Text renaming(const Text& old, const Text& next) {
    // Blank counts as absent on both sides: "A" and "B" give "A to B", a blank old value gives "B"
    // alone, and a blank new value gives nothing, which sends chosenText on to the plain field.
    const Text to = trimmed(next);
    if (!to) return std::nullopt;
    if (const Text from = trimmed(old)) return *from + " to " + *to;
    return to;
}

// The order decides what a body with several fields shows: title, then name, then tag, and text
// last. toBrainId is not consulted, so a move that carries only its target has no summary.
Text chosenText(const MCPPendingWrite::Body& body) {
    if (Text title = renaming(body.title, body.nextTitle)) return title;
    if (Text title = trimmed(body.title)) return title;
    if (Text name = renaming(body.name, body.nextName)) return name;
    if (Text name = trimmed(body.name)) return name;
    if (Text tag = renaming(body.tag, body.nextTag)) return tag;
    if (Text tag = trimmed(body.tag)) return tag;
    return trimmed(body.text);
}

// The first piece between line ends that is not empty.
std::string firstLine(std::string_view utf8) {
    // Searching code points rather than bytes lets a line end that takes several bytes in UTF-8 be
    // matched as one unit.
    const std::u32string scalars = text::toUtf32(utf8);
    const auto start = std::find_if_not(scalars.begin(), scalars.end(), text::isLineEnd);
    const auto end = std::find_if(start, scalars.end(), text::isLineEnd);
    const auto offset = static_cast<std::size_t>(start - scalars.begin());
    return text::toUtf8(std::u32string_view(scalars).substr(offset, static_cast<std::size_t>(end - start)));
}

// Counts graphemes, so a cut cannot split an accented letter or an emoji. A line of 80 stays
// whole; one of 81 keeps 79 and gains the ellipsis, 80 in all.
std::string shortened(std::string line) {
    if (text::graphemeCount(line) <= kDetailLength) return line;
    return text::graphemePrefix(line, kDetailLength - 1) + std::string(kEllipsis);
}

// A body that is not an object leaves the write without one.
std::optional<MCPPendingWrite::Body> lenientBody(const JSONValue* json) {
    // Checked here because Body::fromJSON throws for anything but an object, which would lose the
    // whole write.
    if (!json || !json->isObject()) return std::nullopt;
    return MCPPendingWrite::Body::fromJSON(*json);
}

}  // namespace

MCPPendingWrite::Body MCPPendingWrite::Body::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return Body{
        .text = in.lenient<std::string>("text"),
        .title = in.lenient<std::string>("title"),
        .nextTitle = in.lenient<std::string>("nextTitle"),
        .name = in.lenient<std::string>("name"),
        .nextName = in.lenient<std::string>("nextName"),
        .tag = in.lenient<std::string>("tag"),
        .nextTag = in.lenient<std::string>("nextTag"),
        .toBrainId = in.lenient<std::string>("toBrainId"),
    };
}

MCPPendingWrite MCPPendingWrite::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return MCPPendingWrite{
        .id = in.required<std::string>("id"),
        .op = in.lenient<std::string>("op").value_or(""),
        .brainId = in.lenient<std::string>("brainId").value_or(""),
        .thoughtId = in.lenient<std::string>("thoughtId"),
        .createdAt = in.lenient<double>("createdAt").value_or(0),
        .body = lenientBody(in.value("body")),
    };
}

std::string MCPPendingWrite::action() const {
    for (const auto& [name, label] : kActionLabels) {
        if (op == name) return std::string(label);
    }
    return "Change";
}

std::optional<std::string> MCPPendingWrite::detail() const {
    if (!body) return std::nullopt;
    const Text chosen = chosenText(*body);
    if (!chosen) return std::nullopt;
    // The line is picked before its length is measured, so a long text with a short first line
    // shows that line without an ellipsis.
    return shortened(firstLine(*chosen));
}

}  // namespace vevu
