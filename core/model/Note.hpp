// A note (a thought in the app): the text the user captured, filed into a
// brain, tagged, linked to people and optionally dated. One layout, two
// forms:
//  - `Note`, opened: title, body (a document tree) and plain text readable,
//    `personIds` always present;
//  - `StoredNote`, as kept in the vault and synchronised: title, body (the
//    JSON text of the document) and plain text sealed, `personIds` optional.
// Every other field travels in clear in both forms.
//
// The opened form's body type lives with the rich-text model, which stands
// on this library; so `Note` is only declared here. Code that uses `Note`
// includes "model/TipTapDoc.hpp" as well, and the coding below is
// instantiated there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/CipherEnvelope.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONValue.hpp"
#include "model/NoteSource.hpp"
#include "model/RowFields.hpp"

namespace vevu {

template <class Text, class Body, class People>
struct NoteRecord {
    std::string id;  // kind prefix "note"
    Text title;      // may be empty
    Body body;
    Text plainText;  // the body as plain text
    std::string brainId;
    std::vector<std::string> tagIds;
    People personIds;
    NoteSource source = NoteSource::web;
    std::optional<std::string> externalId;  // from outside the vault, as given
    std::optional<std::string> eventId;     // the calendar event it belongs to
    std::optional<double> datedAt;
    // The note's own pin flag; notes of shared brains are pinned through the
    // user's settings instead.
    std::optional<bool> pinned;
    std::optional<double> archivedAt;    // present means archived
    std::optional<std::string> habitId;  // non-empty makes a habit note
    double createdAt = 0;                // ms since 1970, like every time here
    double updatedAt = 0;
    // Edits are measured from here instead of `createdAt` when present.
    std::optional<double> sealedAt;

    // A non-empty habit id.
    [[nodiscard]] bool isHabitNote() const { return habitId && !habitId->empty(); }
    // Neither archived nor a habit note.
    [[nodiscard]] bool showsInFeed() const { return !archivedAt && !isHabitNote(); }
    // Changed more than a minute after `sealedAt` (or `createdAt`).
    [[nodiscard]] bool wasEdited() const { return updatedAt - sealedAt.value_or(createdAt) > 60000; }

    // Required: "id", "title", "body", "plainText", "brainId", "tagIds",
    // "createdAt", "updatedAt" and, in the opened form, "personIds" (missing,
    // null or another type fails), and the key "source", whose value never
    // fails. Optional fields read null as absent and fail on another type.
    // Other keys are ignored. Throws JSONDecodeError.
    [[nodiscard]] static NoteRecord fromJSON(const JSONValue& json);
    // Declaration order; absent optionals are left out, false and empty
    // values are written.
    [[nodiscard]] JSONValue toJSON() const;
    // The members of toJSON(), handed one by one to `out` (a
    // JSONObjectBuilder, or a writer with its add and addIfPresent).
    template <class Fields>
    void encodeFields(Fields& out) const;

    friend bool operator==(const NoteRecord& a, const NoteRecord& b) { return a.equals(b); }

private:
    [[nodiscard]] bool equals(const NoteRecord& other) const;
};

struct TipTapDoc;  // model/TipTapDoc.hpp
using Note = NoteRecord<std::string, TipTapDoc, std::vector<std::string>>;
using StoredNote = NoteRecord<CipherEnvelope, CipherEnvelope, std::optional<std::vector<std::string>>>;

template <class Text, class Body, class People>
NoteRecord<Text, Body, People> NoteRecord<Text, Body, People>::fromJSON(const JSONValue& json) {
    using Strings = std::vector<std::string>;
    const JSONObjectReader in(json);
    return NoteRecord{
        .id = in.required<std::string>("id"),
        .title = in.required<Text>("title"),
        .body = in.required<Body>("body"),
        .plainText = in.required<Text>("plainText"),
        .brainId = in.required<std::string>("brainId"),
        .tagIds = in.required<Strings>("tagIds"),
        .personIds = rowfields::FormField<People>::read(in, "personIds"),
        .source = decodeJSON<NoteSource>(rowfields::requiredKey(in, "source")),
        .externalId = in.optional<std::string>("externalId"),
        .eventId = in.optional<std::string>("eventId"),
        .datedAt = in.optional<double>("datedAt"),
        .pinned = in.optional<bool>("pinned"),
        .archivedAt = in.optional<double>("archivedAt"),
        .habitId = in.optional<std::string>("habitId"),
        .createdAt = in.required<double>("createdAt"),
        .updatedAt = in.required<double>("updatedAt"),
        .sealedAt = in.optional<double>("sealedAt"),
    };
}

template <class Text, class Body, class People>
JSONValue NoteRecord<Text, Body, People>::toJSON() const {
    JSONObjectBuilder out(17);
    encodeFields(out);
    return out.build();
}

template <class Text, class Body, class People>
template <class Fields>
void NoteRecord<Text, Body, People>::encodeFields(Fields& out) const {
    out.add("id", id).add("title", title).add("body", body).add("plainText", plainText);
    out.add("brainId", brainId).add("tagIds", tagIds);
    rowfields::FormField<People>::write(out, "personIds", personIds);
    out.add("source", source)
        .addIfPresent("externalId", externalId)
        .addIfPresent("eventId", eventId)
        .addIfPresent("datedAt", datedAt)
        .addIfPresent("pinned", pinned)
        .addIfPresent("archivedAt", archivedAt)
        .addIfPresent("habitId", habitId)
        .add("createdAt", createdAt)
        .add("updatedAt", updatedAt)
        .addIfPresent("sealedAt", sealedAt);
}

template <class Text, class Body, class People>
bool NoteRecord<Text, Body, People>::equals(const NoteRecord& other) const {
    using rowfields::same;
    const NoteRecord& o = other;
    return same(id, o.id) && same(title, o.title) && same(body, o.body) && same(plainText, o.plainText) &&
           same(brainId, o.brainId) && same(tagIds, o.tagIds) && same(personIds, o.personIds) && source == o.source &&
           same(externalId, o.externalId) && same(eventId, o.eventId) && same(datedAt, o.datedAt) &&
           same(pinned, o.pinned) && same(archivedAt, o.archivedAt) && same(habitId, o.habitId) &&
           same(createdAt, o.createdAt) && same(updatedAt, o.updatedAt) && same(sealedAt, o.sealedAt);
}

extern template struct NoteRecord<CipherEnvelope, CipherEnvelope, std::optional<std::vector<std::string>>>;

}  // namespace vevu
