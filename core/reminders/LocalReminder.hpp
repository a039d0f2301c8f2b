// One planned local notification: a dated todo, the check-on time of an
// await, or a dated thought, shown by the notification centre of this
// computer at its time. Also every id and key that ties a shown notification
// back to the vault: request ids ("vevu.local." and the reminder's id), the
// category and action of the Complete button, and the user-info keys.
//
// The fire time is kept, like every time here, in milliseconds since 1970;
// the notification side counts seconds (fireAt / 1000), so the user info and
// the arm signature are written in seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/JSONValue.hpp"

namespace vevu {

struct LocalReminder {
    static constexpr std::string_view requestPrefix = "vevu.local.";
    static constexpr std::string_view todoCategory = "vevu.todo";
    static constexpr std::string_view completeAction = "vevu.todo.complete";
    static constexpr std::string_view noteIdKey = "vevu.noteId";
    static constexpr std::string_view todoIdKey = "vevu.todoId";
    static constexpr std::string_view fireAtKey = "vevu.fireAt";
    static constexpr std::string_view checkOnSuffix = ".check-on";

    // A todo id, a todo id and ".check-on" (an await's check-on), or a note id.
    std::string id;
    // The thought that opening the reminder opens.
    std::optional<std::string> noteId;
    std::string title;
    std::string body;
    double fireAt = 0;           // ms since 1970
    bool completable = false;    // the banner offers Complete
    bool timeSensitive = false;  // asks for the time-sensitive level

    // "vevu.local." and the id.
    [[nodiscard]] std::string requestId() const;
    // "vevu.todo" when completable, otherwise empty (no category, no buttons).
    [[nodiscard]] std::string categoryIdentifier() const;

    // The request's user info, text values only:
    //  - "vevu.noteId": the note id, when present and not empty;
    //  - "vevu.todoId": unless the note id equals the id (a thought's own
    //    reminder), the entity id of the request id, else the id itself;
    //  - "vevu.fireAt": the fire time in seconds as doubleDescription writes
    //    it ("1765900800.0", "1765900800.25").
    [[nodiscard]] JSONObject notificationUserInfo() const;

    // requestId(), "|" and the fire time in whole seconds, halves rounded
    // away from zero ("vevu.local.td-1|1765900801" for 1765900800.5 s): a
    // reminder is armed once per id and second. A fire time without a whole
    // second in 64 bits (not finite, or beyond +-2^63 s) gives the bare
    // request id.
    [[nodiscard]] std::string armSignature() const;

    // The fire time of `fireAtMs` in whole seconds, halves away from zero;
    // absent when it is not finite or does not fit 64 bits. Reminders
    // without one are never planned.
    [[nodiscard]] static std::optional<std::int64_t> wholeSeconds(double fireAtMs) noexcept;

    // The id of the todo or thought behind a request id: the id without
    // "vevu.local." and without a final ".check-on"; absent for another
    // prefix or when nothing is left.
    [[nodiscard]] static std::optional<std::string> entityId(std::string_view requestId);

    // True when the text ends with ".check-on".
    [[nodiscard]] static bool isCheckOn(std::string_view text) noexcept;

    // Every field equal, texts by canonical equivalence, the fire time exactly.
    friend bool operator==(const LocalReminder& a, const LocalReminder& b);
};

}  // namespace vevu
