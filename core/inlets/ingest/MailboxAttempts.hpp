// How often filing each mailbox item failed on this device, carried from one
// mailbox pull to the next in the settings store. After `limit` failures the
// device gives up on an item and leaves it in the mailbox for another device
// or the web app; the user hears of it once.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "model/JSONValue.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

struct MailboxAttempts {
    // Failed attempts by item id; every count is at least 1, and an id
    // without an entry has had none.
    std::map<std::string, std::int64_t> counts;

    static constexpr std::int64_t limit = 5;
    // The settings key the table is kept under.
    static constexpr std::string_view settingsKey = "vevu.mailboxAttempts";

    // True when the item has failed fewer than `limit` times.
    [[nodiscard]] bool shouldTry(const std::string& id) const;
    // Counts one more failure; true exactly when this one reached `limit`.
    [[nodiscard]] bool failed(const std::string& id);
    // Forgets the item's failures (it was filed).
    void sealed(const std::string& id);
    // Forgets every item not in `ids` (those no longer waiting).
    void keepOnly(const std::set<std::string>& ids);
    // The number of items given up on.
    [[nodiscard]] std::int64_t stuck() const;

    // The give-up notice for `count` items, naming the device ("computer").
    [[nodiscard]] static std::string notice(std::int64_t count, std::string_view device);

    // The table under settingsKey; an empty one when the key holds nothing
    // or something that does not read as a table.
    [[nodiscard]] static MailboxAttempts load(const SettingsStore& settings);
    // Stores the table under settingsKey; an empty table removes the key.
    void save(SettingsStore& settings) const;

    // {"counts": {id: count, ...}}. fromJSON throws JSONDecodeError.
    [[nodiscard]] static MailboxAttempts fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;

    bool operator==(const MailboxAttempts&) const = default;
};

}  // namespace vevu
