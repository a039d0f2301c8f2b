/*
 * Turns a held record key into a short display name and puts that name, or a plain count, into the
 * notice sentence. The name lookup splits the key at its first colon, picks the list by
 * collection, then trims and shortens the text it finds.
 */
#include "sync/HeldRecords.hpp"

#include "model/TextEquality.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::HeldRecords {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

// Returns a pointer into the caller's rows, not a copy, so it is good only while they stay
// unchanged; the first matching id wins.
template <class Row, class Text>
const std::string* textOfRow(const std::vector<Row>& rows, std::string_view id, Text Row::*field) {
    for (const Row& row : rows) {
        if (textEqual(row.id, id)) return &(row.*field);
    }
    return nullptr;
}

const std::string* rowText(std::string_view collection, std::string_view id, const std::vector<Note>& notes,
                           const std::vector<Todo>& todos, const std::vector<VaultPerson>& people) {
    if (collection == "notes") return textOfRow(notes, id, &Note::title);
    if (collection == "todos") return textOfRow(todos, id, &Todo::title);
    if (collection == "people") return textOfRow(people, id, &VaultPerson::name);
    return nullptr;
}

}  // namespace

std::optional<std::string> name(std::string_view key, const std::vector<Note>& notes, const std::vector<Todo>& todos,
                                const std::vector<VaultPerson>& people) {
    const std::size_t colon = key.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    // The key "notes:a:b" looks for the id "a:b" among the notes.
    const std::string* found = rowText(key.substr(0, colon), key.substr(colon + 1), notes, todos, people);
    if (!found) return std::nullopt;
    std::string trimmed = text::trimSpacesAndLineEnds(*found);
    if (trimmed.empty()) return std::nullopt;
    if (text::graphemeCount(trimmed) <= longestName) return trimmed;
    // Cutting to 39 characters leaves room for the ellipsis within 40; the second trim drops a
    // space left at the cut.
    return text::trimSpaces(text::graphemePrefix(trimmed, longestName - 1)) + std::string(kEllipsis);
}

std::string message(std::int64_t count, const std::optional<std::string>& name, std::string_view device) {
    std::string subject;
    if (name) {
        subject = "\u201C" + *name + "\u201D";
        // The named row is part of count, so a count of 3 reads "and 2 more".
        if (count >= 2) subject += " and " + std::to_string(count - 1) + " more";
    } else {
        subject = count == 1 ? std::string("1 item") : std::to_string(count) + " items";
    }
    const std::string_view verb = count == 1 ? "is too large to sync and stays" : "are too large to sync and stay";
    return subject + " " + std::string(verb) + " on this " + std::string(device) + ".";
}

}  // namespace vevu::HeldRecords
