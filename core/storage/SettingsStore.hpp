// This computer's own small settings and queues, one JSON value per key
// ("vevu.mailboxAttempts", ...): what stays on this device and never syncs.
// The preferences that follow the user live in the vault (SnapshotSettings).
//
//     SettingsFile settings(SettingsFile::defaultPath());   // or MemorySettingsStore in tests
//     settings.set("vevu.startVoice", true);
//     bool start = settings.get<bool>("vevu.startVoice").value_or(false);
//     auto counts = settings.get<MailboxAttempts>("vevu.mailboxAttempts");  // any JSONCodable record
//     settings.remove("vevu.startVoice");
//
// A value of another type than the one asked for reads as absent, never as
// an error: a key whose format changed between builds starts over.
//
// Every call is safe from any thread; a store serialises its own calls.
#pragma once

#include <optional>
#include <string_view>

#include "model/JSONCoding.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The value under the key as stored; absent when the key holds nothing.
    [[nodiscard]] virtual std::optional<JSONValue> value(std::string_view key) const = 0;

    // Stores the value under the key, replacing what was there; null removes
    // the key. A value that would not read back from JSON text (a number that
    // is not finite, nesting deeper than kMaxJSONDepth) throws JSONEncodeError
    // and leaves the store as it was.
    virtual void setValue(std::string_view key, JSONValue value) = 0;

    // Removes the key; nothing happens when it holds nothing.
    virtual void remove(std::string_view key) = 0;

    // The value decoded as T; absent when the key holds nothing or a value
    // that does not decode as T.
    template <class T>
    [[nodiscard]] std::optional<T> get(std::string_view key) const {
        const auto stored = value(key);
        if (!stored) return std::nullopt;
        try {
            return decodeJSON<T>(*stored);
        } catch (const JSONDecodeError&) {
            return std::nullopt;
        }
    }

    // Stores the value's JSON under the key (see setValue).
    template <class T>
    void set(std::string_view key, const T& value) {
        setValue(key, encodeJSON(value));
    }
};

}  // namespace vevu
