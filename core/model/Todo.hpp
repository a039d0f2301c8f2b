// A todo (something to do) or an await (something waited on from someone):
// one record, an await being a todo whose `kind` is "await". `Todo` is the
// opened form; `StoredTodo` (as kept in the vault and synchronised) holds the
// title and the waiting label sealed. The checklist is sealed in both forms,
// and the nudge fields travel in clear in both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "model/TodoRecurrence.hpp"
#include "model/TodoStatus.hpp"

namespace vevu {

template <class Text>
struct TodoRecord {
    // The `kind` of an await.
    static constexpr std::string_view awaitKind = "await";

    std::string id;  // kind prefix "todo"
    Text title;
    std::optional<std::string> noteId;
    std::string brainId;
    std::optional<std::vector<std::string>> tagIds;
    TodoStatus status;
    std::optional<double> dueAt;
    TodoRecurrence recurrence = TodoRecurrence::none;
    // The repeat rule as raw JSON, written under "repeat". When present it,
    // not `recurrence`, is the rule that counts.
    std::optional<JSONValue> repeatRule;
    std::optional<bool> dateOnly;  // the due time stands for a whole day
    // The sealed JSON list of TodoItem; absent when there are no items.
    std::optional<CipherEnvelope> items;
    std::optional<double> completedAt;
    double createdAt = 0;  // ms since 1970, like every time here
    double updatedAt = 0;
    std::optional<std::string> ingestId;  // the ingest service's reminder for the nudge
    std::optional<std::string> nudgeText;
    std::optional<double> nudgeAt;
    std::optional<std::string> nudgeChannel;  // "email", "sms", "push", ...
    std::optional<std::string> nudgeTo;
    std::optional<std::string> nudgeStatus;  // "pending" when newly requested
    std::optional<std::vector<std::string>> personIds;
    std::optional<double> waitingSince;  // the current wait began
    std::optional<double> followUpAt;    // check on the await next
    std::optional<std::int64_t> followUpCount;
    std::optional<double> lastFollowUpAt;
    std::optional<std::string> chaseIngestId;
    std::optional<std::string> kind;  // "await" for an await
    std::optional<std::string> eventId;
    std::optional<Text> waitingOnLabel;  // who or what is waited on
    std::optional<double> awaitedSince;  // recorded when the wait ends
    std::optional<double> awaitEndedAt;

    // Required: "id", "title", "brainId", "createdAt", "updatedAt" (missing,
    // null or another type fails) and the keys "status" and "recurrence",
    // whose values never fail. Optional fields read null as absent and fail
    // on another type ("followUpCount" must be integral and in range).
    // Other keys, "repeatRule" among them, are ignored. Throws
    // JSONDecodeError.
    [[nodiscard]] static TodoRecord fromJSON(const JSONValue& json);
    // Declaration order, `repeatRule` as "repeat"; absent optionals are left
    // out, false and empty values are written.
    [[nodiscard]] JSONValue toJSON() const;
    // The members of toJSON(), handed one by one to `out` (a
    // JSONObjectBuilder, or a writer with its add and addIfPresent).
    template <class Fields>
    void encodeFields(Fields& out) const;

    // Exactly when `kind` is "await" (case-sensitive).
    [[nodiscard]] bool isAwait() const requires std::is_same_v<Text, std::string> { return kind && *kind == awaitKind; }
    // An await still being waited on.
    [[nodiscard]] bool isActiveAwait() const requires std::is_same_v<Text, std::string> {
        return isAwait() && status.rawValue() == "waiting";
    }
    // An open, non-repeating todo that is not yet an await.
    [[nodiscard]] bool canBecomeAwait() const requires std::is_same_v<Text, std::string>;
    // `waitingSince`, else `awaitedSince`, else `createdAt`.
    [[nodiscard]] double awaitStartedAt() const requires std::is_same_v<Text, std::string> {
        return waitingSince.value_or(awaitedSince.value_or(createdAt));
    }

    friend bool operator==(const TodoRecord& a, const TodoRecord& b) { return a.equals(b); }

private:
    [[nodiscard]] bool equals(const TodoRecord& other) const;
};

template <class Text>
template <class Fields>
void TodoRecord<Text>::encodeFields(Fields& out) const {
    out.add("id", id)
        .add("title", title)
        .addIfPresent("noteId", noteId)
        .add("brainId", brainId)
        .addIfPresent("tagIds", tagIds)
        .add("status", status)
        .addIfPresent("dueAt", dueAt)
        .add("recurrence", recurrence)
        .addIfPresent("repeat", repeatRule)
        .addIfPresent("dateOnly", dateOnly)
        .addIfPresent("items", items)
        .addIfPresent("completedAt", completedAt)
        .add("createdAt", createdAt)
        .add("updatedAt", updatedAt)
        .addIfPresent("ingestId", ingestId)
        .addIfPresent("nudgeText", nudgeText)
        .addIfPresent("nudgeAt", nudgeAt)
        .addIfPresent("nudgeChannel", nudgeChannel)
        .addIfPresent("nudgeTo", nudgeTo)
        .addIfPresent("nudgeStatus", nudgeStatus)
        .addIfPresent("personIds", personIds)
        .addIfPresent("waitingSince", waitingSince)
        .addIfPresent("followUpAt", followUpAt)
        .addIfPresent("followUpCount", followUpCount)
        .addIfPresent("lastFollowUpAt", lastFollowUpAt)
        .addIfPresent("chaseIngestId", chaseIngestId)
        .addIfPresent("kind", kind)
        .addIfPresent("eventId", eventId)
        .addIfPresent("waitingOnLabel", waitingOnLabel)
        .addIfPresent("awaitedSince", awaitedSince)
        .addIfPresent("awaitEndedAt", awaitEndedAt);
}

using Todo = TodoRecord<std::string>;
using StoredTodo = TodoRecord<CipherEnvelope>;

extern template struct TodoRecord<std::string>;
extern template struct TodoRecord<CipherEnvelope>;

}  // namespace vevu
