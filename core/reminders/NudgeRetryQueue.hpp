// The nudge requests the ingest service has not taken yet and that wait to
// be tried again: cancelling a nudge, registering a todo's due nudge,
// registering an await's chase. The queue survives restarts in the settings
// store (key "vevu.nudgeRetry") in the stored form below; callers load it,
// change it and save it back in one step on the main thread. Nothing
// expires an entry: the retrying caller decides whether it still makes
// sense.
//
// Stored form: compact JSON {"entries": [...]}, each element an object with
// one key naming the case ("cancel", "due" or "chase") whose value is
// {"_0": <the entry's text>}:
//   {"entries":[{"due":{"_0":"todo-1"}},{"cancel":{"_0":"nudge-7"}}]}
// The settings store keeps those bytes as they are, as one text value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/JSONValue.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

struct NudgeRetryQueue {
    static constexpr std::string_view settingsKey = "vevu.nudgeRetry";

    // One owed request.
    struct Entry {
        enum class Kind {
            cancel,  // cancel the nudge with this ingest id
            due,     // register the due nudge of the todo with this id
            chase,   // register the chase of the await with this id
        };

        Kind kind;
        std::string text;

        [[nodiscard]] static Entry cancel(std::string ingestId) { return {Kind::cancel, std::move(ingestId)}; }
        [[nodiscard]] static Entry due(std::string todoId) { return {Kind::due, std::move(todoId)}; }
        [[nodiscard]] static Entry chase(std::string todoId) { return {Kind::chase, std::move(todoId)}; }

        // {"<case>": {"_0": text}}.
        [[nodiscard]] JSONValue toJSON() const;
        // Throws JSONDecodeError for an object with none or more than one of
        // the case keys (other keys are ignored) or whose case holds no text
        // "_0".
        [[nodiscard]] static Entry fromJSON(const JSONValue& json);

        // Same case and canonically equivalent texts.
        friend bool operator==(const Entry& a, const Entry& b);
    };

    // Hashes the case, then the text's canonical form, so that equal entries
    // hash alike.
    struct EntryHash {
        [[nodiscard]] std::size_t operator()(const Entry& entry) const;
    };

    // In the order they were added; no duplicates while only add() adds.
    std::vector<Entry> entries;

    // Appends the entry unless an equal one is queued already.
    void add(Entry entry);
    // Removes every entry equal to this one; the others keep their order.
    void remove(const Entry& entry);
    // After a nudge was registered under this ingest id: drops the queued
    // cancels of that id (due and chase entries stay, whatever their text).
    void posted(std::string_view ingestId);

    // The stored form as a value.
    [[nodiscard]] JSONValue toJSON() const;
    // Reads the stored form. Throws JSONDecodeError when "entries" is not a
    // list or any element does not read (Entry::fromJSON).
    [[nodiscard]] static NudgeRetryQueue fromJSON(const JSONValue& json);

    // The stored form as compact JSON text.
    [[nodiscard]] std::string storedText() const;
    // The queue held by stored text; an empty queue when the text is not
    // the stored form, in whole or in any element (it is overwritten by the
    // next save).
    [[nodiscard]] static NudgeRetryQueue fromStoredText(std::string_view text) noexcept;

    // The queue under settingsKey; empty when the key holds nothing, no
    // text, or a text that is not the stored form (fromStoredText).
    [[nodiscard]] static NudgeRetryQueue load(const SettingsStore& defaults) noexcept;
    // Stores the stored form under settingsKey; an empty queue removes the
    // key.
    void save(SettingsStore& defaults) const;

    friend bool operator==(const NudgeRetryQueue&, const NudgeRetryQueue&) = default;
};

// The ids of the nudges this computer registers.
namespace NudgeIds {

// "nudge-" and a new random UUID in lower case: 42 characters.
[[nodiscard]] std::string make();

}  // namespace NudgeIds

}  // namespace vevu
