#include "model/Todo.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/RowFields.hpp"

namespace vevu {

// The initialisers run in declaration order, so with several bad fields the error concerns the
// first one declared. "status" and "recurrence" are split into a presence check and a lenient
// decode: a missing "status" throws, while "status": 5 reads as open.
template <class Text>
TodoRecord<Text> TodoRecord<Text>::fromJSON(const JSONValue& json) {
    using Strings = std::vector<std::string>;
    const JSONObjectReader in(json);
    return TodoRecord{
        .id = in.required<std::string>("id"),
        .title = in.required<Text>("title"),
        .noteId = in.optional<std::string>("noteId"),
        .brainId = in.required<std::string>("brainId"),
        .tagIds = in.optional<Strings>("tagIds"),
        .status = decodeJSON<TodoStatus>(rowfields::requiredKey(in, "status")),
        .dueAt = in.optional<double>("dueAt"),
        .recurrence = decodeJSON<TodoRecurrence>(rowfields::requiredKey(in, "recurrence")),
        .repeatRule = in.optional<JSONValue>("repeat"),
        .dateOnly = in.optional<bool>("dateOnly"),
        .items = in.optional<CipherEnvelope>("items"),
        .completedAt = in.optional<double>("completedAt"),
        .createdAt = in.required<double>("createdAt"),
        .updatedAt = in.required<double>("updatedAt"),
        .ingestId = in.optional<std::string>("ingestId"),
        .nudgeText = in.optional<std::string>("nudgeText"),
        .nudgeAt = in.optional<double>("nudgeAt"),
        .nudgeChannel = in.optional<std::string>("nudgeChannel"),
        .nudgeTo = in.optional<std::string>("nudgeTo"),
        .nudgeStatus = in.optional<std::string>("nudgeStatus"),
        .personIds = in.optional<Strings>("personIds"),
        .waitingSince = in.optional<double>("waitingSince"),
        .followUpAt = in.optional<double>("followUpAt"),
        .followUpCount = in.optional<std::int64_t>("followUpCount"),
        .lastFollowUpAt = in.optional<double>("lastFollowUpAt"),
        .chaseIngestId = in.optional<std::string>("chaseIngestId"),
        .kind = in.optional<std::string>("kind"),
        .eventId = in.optional<std::string>("eventId"),
        .waitingOnLabel = in.optional<Text>("waitingOnLabel"),
        .awaitedSince = in.optional<double>("awaitedSince"),
        .awaitEndedAt = in.optional<double>("awaitEndedAt"),
    };
}

template <class Text>
JSONValue TodoRecord<Text>::toJSON() const {
    // 31 is the number of add and addIfPresent calls in encodeFields, and so the most members the
    // object can get.
    JSONObjectBuilder out(31);
    encodeFields(out);
    return out.build();
}

template <class Text>
bool TodoRecord<Text>::canBecomeAwait() const requires std::is_same_v<Text, std::string> {
    // The fixed recurrence has to be none even when a repeat rule is present: "weekly" beside a
    // rule of kind "none" still gives false.
    if (isAwait() || status.rawValue() != "open" || recurrence != TodoRecurrence::none) return false;
    // A repeat rule that names its kind must name "none"; a rule of any
    // other shape does not stop the todo.
    if (repeatRule) {
        // {"kind":"none"} gives true and {"kind":"weekly"} false; a rule without a kind, or with a
        // number there, falls through to the final true.
        if (const JSONValue* ruleKind = repeatRule->find("kind")) {
            if (const std::string* text = ruleKind->stringValue()) return *text == "none";
        }
    }
    return true;
}

template <class Text>
bool TodoRecord<Text>::equals(const TodoRecord& other) const {
    using rowfields::same;
    const TodoRecord& o = other;
    // Status and recurrence bring their own ==; the other fields go through the `same` overloads.
    // A field left out here still compiles, but records differing just in it would compare equal.
    return same(id, o.id) && same(title, o.title) && same(noteId, o.noteId) && same(brainId, o.brainId) &&
           same(tagIds, o.tagIds) && status == o.status && same(dueAt, o.dueAt) && recurrence == o.recurrence &&
           same(repeatRule, o.repeatRule) && same(dateOnly, o.dateOnly) && same(items, o.items) &&
           same(completedAt, o.completedAt) && same(createdAt, o.createdAt) && same(updatedAt, o.updatedAt) &&
           same(ingestId, o.ingestId) && same(nudgeText, o.nudgeText) && same(nudgeAt, o.nudgeAt) &&
           same(nudgeChannel, o.nudgeChannel) && same(nudgeTo, o.nudgeTo) && same(nudgeStatus, o.nudgeStatus) &&
           same(personIds, o.personIds) && same(waitingSince, o.waitingSince) && same(followUpAt, o.followUpAt) &&
           same(followUpCount, o.followUpCount) && same(lastFollowUpAt, o.lastFollowUpAt) &&
           same(chaseIngestId, o.chaseIngestId) && same(kind, o.kind) && same(eventId, o.eventId) &&
           same(waitingOnLabel, o.waitingOnLabel) && same(awaitedSince, o.awaitedSince) &&
           same(awaitEndedAt, o.awaitEndedAt);
}

// The header declares this instantiation extern and the bodies are in this file, so other files
// link against the code generated here.
template struct TodoRecord<std::string>;
// The sealed form gets only the members both forms share. Instantiating the
// whole class would reach the members that read the title as text too: their
// constraints leave them out by the language's rules, but clang 14
// instantiates them all the same and rejects them.
template StoredTodo StoredTodo::fromJSON(const JSONValue& json);
// A further shared member defined in this file needs its own line like these, or callers using it
// on the sealed form fail to link.
template JSONValue StoredTodo::toJSON() const;
template bool StoredTodo::equals(const StoredTodo& other) const;

}  // namespace vevu
