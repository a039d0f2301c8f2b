/*
 * Holds a mailbox of JSON items, claims and nudges for each account, and the tokens that lead to
 * an account. A token gives an account id, which picks the mailbox; an item then goes from `add`
 * through `claim` to `acknowledge`. `waitingIds_` counts the items under each id and has to change
 * together with `items_`. `save` and `load` carry the state to JSON and back.
 */
#include "FakeIngestStore.hpp"

#include <algorithm>
#include <set>

#include "FakeState.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu::fake {

// Null when "id" is missing or not a string. The pointer reaches into the item, so it must not
// outlive it.
const std::string* mailboxItemId(const JSONValue& item) {
    const JSONValue* id = item.find("id");
    return id ? id->stringValue() : nullptr;
}

void FakeMailbox::add(JSONValue item) {
    // Counted before the move below, while `id` still points into a whole item. An item without a
    // string id is kept but cannot be acknowledged.
    if (const std::string* id = mailboxItemId(item)) ++waitingIds_[*id];
    items_.push_back(std::move(item));
}

bool FakeMailbox::holds(std::string_view id) const { return waitingIds_.find(id) != waitingIds_.end(); }

std::optional<std::string> FakeMailbox::itemWithClientId(std::string_view clientId) const {
    const std::string messageId = "client:" + std::string(clientId);
    for (const JSONValue& item : items_) {
        const JSONValue* posted = item.find("messageId");
        const std::string* id = mailboxItemId(item);
        if (id && posted && posted->stringValue() && *posted->stringValue() == messageId) return *id;
    }
    return std::nullopt;
}

bool FakeMailbox::claim(const std::string& id, const std::string& deviceId) {
    // An existing holder stays: once device A has "m1", A asking again gets true and B gets false.
    // Whether the id is waiting is not checked here; callers ask `holds` first.
    const auto [holder, added] = claims_.try_emplace(id, deviceId);
    return added || holder->second == deviceId;
}

std::size_t FakeMailbox::acknowledge(const std::vector<std::string>& ids) {
    const std::set<std::string, std::less<>> dropped(ids.begin(), ids.end());
    const std::size_t before = items_.size();
    std::erase_if(items_, [&dropped](const JSONValue& item) {
        const std::string* id = mailboxItemId(item);
        return id && dropped.contains(*id);
    });
    // Items sharing an id were all removed above, so the whole count goes, not just one. Dropping
    // the claim lets a later item with that id be claimed afresh.
    for (const std::string& id : dropped) {
        waitingIds_.erase(id);
        claims_.erase(id);
    }
    return before - items_.size();
}

void FakeMailbox::registerNudge(JSONObject nudge) {
    // A nudge replaces earlier ones with the same "ingestId"; without one it is simply added.
    if (const JSONValue* ingestId = nudge.find("ingestId"); ingestId && ingestId->stringValue()) {
        cancelNudge(*ingestId->stringValue());
    }
    nudges_.push_back(JSONValue(std::move(nudge)));
}

std::size_t FakeMailbox::cancelNudge(std::string_view ingestId) {
    return std::erase_if(nudges_, [ingestId](const JSONValue& nudge) {
        const JSONValue* id = nudge.find("ingestId");
        return id && id->stringValue() && *id->stringValue() == ingestId;
    });
}

JSONValue FakeMailbox::save() const {
    JSONObject claims;
    for (const auto& [id, device] : claims_) claims.append(id, device);
    return JSONObjectBuilder(3)
        .add("items", JSONValue(JSONArray(items_)))
        .add("claims", JSONValue(std::move(claims)))
        .add("nudges", JSONValue(JSONArray(nudges_)))
        .build();
}

FakeMailbox FakeMailbox::load(const JSONValue& saved) {
    const JSONObjectReader in(saved);
    FakeMailbox mailbox;
    // Goes through `add` to rebuild `waitingIds_`, which `save` leaves out.
    for (JSONValue& item : in.required<std::vector<JSONValue>>("items")) mailbox.add(std::move(item));
    for (auto& [id, device] : in.required<std::map<std::string, std::string>>("claims")) {
        mailbox.claims_.emplace(id, device);
    }
    mailbox.nudges_ = in.required<std::vector<JSONValue>>("nudges");
    return mailbox;
}

std::string FakeIngestStore::issueToken(const std::string& accountId) {
    // The map is keyed by token, so the account's old token is found by scanning the values.
    std::erase_if(tokens_, [&accountId](const auto& entry) { return entry.second == accountId; });
    std::string token = FakeState::newToken();
    tokens_.emplace(token, accountId);
    return token;
}

const std::string* FakeIngestStore::accountForToken(std::string_view token) const {
    const auto found = tokens_.find(token);
    return found == tokens_.end() ? nullptr : &found->second;
}

JSONValue FakeIngestStore::save() const {
    JSONObject tokens;
    for (const auto& [token, accountId] : tokens_) tokens.append(token, accountId);
    JSONObject mailboxes;
    for (const auto& [accountId, mailbox] : mailboxes_) mailboxes.append(accountId, mailbox.save());
    return JSONObjectBuilder(2)
        .add("tokens", JSONValue(std::move(tokens)))
        .add("mailboxes", JSONValue(std::move(mailboxes)))
        .build();
}

void FakeIngestStore::load(const JSONValue& saved) {
    // Emptied first because `emplace` below would keep a mailbox already present.
    reset();
    const JSONObjectReader in(saved);
    tokens_ = [&] {
        auto read = in.required<std::map<std::string, std::string>>("tokens");
        return std::map<std::string, std::string, std::less<>>(read.begin(), read.end());
    }();
    for (const auto& [accountId, mailbox] : in.required<JSONObject>("mailboxes")) {
        mailboxes_.emplace(accountId, FakeMailbox::load(mailbox));
    }
}

void FakeIngestStore::reset() {
    tokens_.clear();
    mailboxes_.clear();
}

}  // namespace vevu::fake
