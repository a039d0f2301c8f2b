// The ingest service's state, per account: the mailbox (items kept exactly
// as a test filled them or a device posted them, any JSON, so that clients
// meet every shape an outside service could send), which device holds a
// claim on which item, and the nudges registered.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FakeStore.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fake {

class FakeMailbox {
public:
    // The items in the order they arrived.
    [[nodiscard]] const std::vector<JSONValue>& items() const noexcept { return items_; }
    // Item id -> the device that claimed it.
    [[nodiscard]] const std::map<std::string, std::string, std::less<>>& claims() const noexcept { return claims_; }

    void add(JSONValue item);
    // Whether an item with this string "id" is waiting.
    [[nodiscard]] bool holds(std::string_view id) const;
    // The id of the waiting item posted with this client id.
    [[nodiscard]] std::optional<std::string> itemWithClientId(std::string_view clientId) const;
    // True when the device holds the item now: it was unclaimed, or the same
    // device claimed it before. An item held by another device stays its.
    bool claim(const std::string& id, const std::string& deviceId);
    // Drops every item with one of these ids, and their claims; the number
    // dropped.
    std::size_t acknowledge(const std::vector<std::string>& ids);

    // Registered nudges, each {"id", "text", "at", "channel", "to",
    // "ingestId"?}; one registered again under its ingestId replaces the old.
    [[nodiscard]] const std::vector<JSONValue>& nudges() const noexcept { return nudges_; }
    void registerNudge(JSONObject nudge);
    // Removes the nudges with this ingestId; the number removed.
    std::size_t cancelNudge(std::string_view ingestId);

    [[nodiscard]] JSONValue save() const;
    static FakeMailbox load(const JSONValue& saved);

private:
    std::vector<JSONValue> items_;
    std::map<std::string, std::size_t, std::less<>> waitingIds_;  // id -> items holding it
    std::map<std::string, std::string, std::less<>> claims_;
    std::vector<JSONValue> nudges_;
};

class FakeIngestStore : public FakeStore {
public:
    static constexpr const char* kName = "ingest";

    // A new ingest token for the account, which replaces its earlier one:
    // the ingest service knows its callers by this token only, never by an
    // identity session.
    [[nodiscard]] std::string issueToken(const std::string& accountId);
    // The account of an ingest token; nullptr when the token is unknown.
    [[nodiscard]] const std::string* accountForToken(std::string_view token) const;

    // The account's mailbox, made empty on first use.
    [[nodiscard]] FakeMailbox& mailbox(const std::string& accountId) { return mailboxes_[accountId]; }

    [[nodiscard]] JSONValue save() const override;
    void load(const JSONValue& saved) override;
    void reset() override;

private:
    std::map<std::string, std::string, std::less<>> tokens_;  // token -> account id
    std::map<std::string, FakeMailbox, std::less<>> mailboxes_;
};

// The string "id" of a mailbox item; nullptr when it has none.
[[nodiscard]] const std::string* mailboxItemId(const JSONValue& item);

}  // namespace vevu::fake
