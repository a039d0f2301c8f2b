// The mailbox is outside input: these tests fill the fake's mailbox with
// thousands of items of every shape and check that the pull files, skips,
// counts or refuses each as it should, without a crash and without filing a
// message twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MailboxPullTestSupport.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {
namespace {

using fixtures::errorOf;
using fixtures::ingest::kBrain;
using fixtures::ingest::MailboxPullTest;

constexpr std::size_t kItems = 2400;
constexpr std::size_t kDistinct = 2000;  // items past this repeat an earlier one exactly
const std::string kFailing = "fail: ";

// A text of the item's own kind: absent, empty, blank, very long, in many
// scripts, or one whose filing fails.
std::optional<std::string> textOf(std::size_t i) {
    switch (i % 9) {
        case 0: return std::nullopt;
        case 1: return "";
        case 2: return " \n\t ";
        case 3: return i % 500 == 3 ? std::string(256 * 1024, 'w') : "note " + std::to_string(i);
        case 4: return "Zoë 🌍 #tag @anna ^Work !tomorrow \u202Eevil\u202C " + std::to_string(i);
        case 5: return kFailing + std::to_string(i);
        case 6: return std::string("nul\0byte", 8) + std::to_string(i);
        default: return "plain " + std::to_string(i);
    }
}

JSONValue orNull(const std::optional<std::string>& text) { return text ? JSONValue(*text) : JSONValue(nullptr); }

// Item i of the mailbox: every member present, null, missing or odd in turn.
JSONValue hostileItem(std::size_t i) {
    const std::size_t n = i < kDistinct ? i : i % 400;  // a repeat copies item n
    const std::vector<JSONValue> times = {1.7e12, 0, -5, 1e308, nullptr, 1.5, -0.0, 4e15};
    const std::vector<JSONValue> channels = {"email", "sms", nullptr, "EMAIL", "", "sms ", "push", "e\u0301mail"};
    JSONObject item;
    item.set("id", n == 7 ? std::string() : n == 11 ? "m-" + std::string(5000, 'x') : "m-" + std::to_string(n));
    const auto text = textOf(n);
    if (text || n % 2 == 0) item.set("text", orNull(text));
    if (n % 3 != 0) item.set("channel", channels[n % channels.size()]);
    if (n % 4 == 1) item.set("from", "sender" + std::to_string(n) + "@example.test");
    if (n % 6 == 1) item.set("todo", n % 12 == 1);
    // Client ids shared between items, an empty one, and failing items with
    // keys of their own.
    if (text && text->starts_with(kFailing)) {
        item.set("messageId", "client:fail-" + std::to_string(n));
    } else if (n % 5 == 0) {
        item.set("messageId", "client:cap-" + std::to_string(n % 300));
    } else if (n % 5 == 1) {
        item.set("messageId", n % 10 == 1 ? JSONValue("client:") : JSONValue(nullptr));
    }
    if (n % 7 != 3) item.set("receivedAt", times[n % times.size()]);
    if (n % 2 == 1) item.set("capturedAt", times[(n / 2) % times.size()]);
    item.set("unknown", JSONArray{n, "kept by the service, ignored by the client"});
    return JSONValue(std::move(item));
}

const std::string& idOf(const JSONValue& item) { return *item.find("id")->stringValue(); }

std::optional<std::string> textIn(const JSONValue& item) {
    const JSONValue* text = item.find("text");
    return text && text->stringValue() ? std::optional(*text->stringValue()) : std::nullopt;
}

class MailboxPullHostileTest : public MailboxPullTest {};

TEST_F(MailboxPullHostileTest, ThousandsOfOddItemsAreFiledSkippedOrCountedEachOnce) {
    JSONArray items;
    for (std::size_t i = 0; i < kItems; ++i) items.push_back(hostileItem(i));
    fillMailbox(items);
    vault.failing.clear();
    for (std::size_t i = 0; i < kItems; ++i) {
        if (const auto text = textOf(i); text && text->starts_with(kFailing)) vault.failing.insert(*text);
    }

    const std::vector<std::string> acknowledged = pull();

    std::set<std::string> empty;
    std::map<std::string, std::int64_t> failingCopies;
    std::set<std::string> filedIds;
    for (const JSONValue& item : items) {
        const auto text = textIn(item);
        if (!text || text->empty()) {
            empty.insert(idOf(item));
        } else if (text->starts_with(kFailing)) {
            ++failingCopies[idOf(item)];
        } else {
            filedIds.insert(idOf(item));
        }
    }

    // Nothing is filed twice, not even under a shared client id or a repeated item.
    std::set<std::string> keys;
    for (const CaptureRequest& request : vault.filed) {
        EXPECT_TRUE(keys.insert(*request.externalId).second) << *request.externalId;
        EXPECT_FALSE(request.raw.empty());
        EXPECT_FALSE(request.raw.starts_with(kFailing));
        EXPECT_EQ(request.defaultBrainId, kBrain);
        if (request.createdAt) {
            EXPECT_TRUE(std::isfinite(*request.createdAt) && *request.createdAt > 0);
        }
    }
    EXPECT_GT(vault.filed.size(), 500u);
    EXPECT_TRUE(std::ranges::any_of(vault.filed, [](const auto& r) { return r.raw.size() == 256 * 1024; }));

    // Empty messages are acknowledged unclaimed; failing ones are counted once
    // per copy and stay; everything else leaves the mailbox.
    for (const std::string& id : claimedIds()) EXPECT_FALSE(empty.contains(id)) << id;
    std::set<std::string> left;
    for (const JSONValue& item : mailboxItems()) left.insert(idOf(item));
    std::set<std::string> failing;
    for (const auto& [id, copies] : failingCopies) failing.insert(id);
    EXPECT_EQ(left, failing);
    EXPECT_EQ(attempts().counts, failingCopies);
    for (const std::string& id : acknowledged) EXPECT_TRUE(empty.contains(id) || filedIds.contains(id)) << id;
    EXPECT_EQ(std::set<std::string>(acknowledged.begin(), acknowledged.end()).size(), empty.size() + filedIds.size());
    EXPECT_TRUE(vault.notices.empty());

    // A second pull finds only the failing ones, and files nothing again.
    const std::size_t filed = vault.filed.size();
    EXPECT_TRUE(pull().empty());
    EXPECT_EQ(vault.filed.size(), filed);
}

TEST_F(MailboxPullHostileTest, OneItemOfTheWrongShapeAmongThousandsStopsThePullBeforeAnyClaim) {
    struct Bad {
        std::string key;  // the member that is wrong; empty for the item itself
        JSONValue value;
    };
    const std::vector<Bad> bad = {
        {"id", 42},
        {"id", nullptr},
        {"text", 3.5},
        {"channel", 1},
        {"from", JSONObject{}},
        {"todo", "true"},
        {"messageId", false},
        {"receivedAt", "1700000000000"},
        {"capturedAt", JSONArray{}},
        {"", "a string"},
        {"", nullptr},
    };
    MailboxAttempts{{{"m-3", 2}}}.save(settings);
    const JSONObject stored = settings.values();
    // Thousands of items of every shape, the long texts cut short to keep
    // the rounds quick; one of them is then made wrong.
    JSONArray good;
    for (std::size_t i = 0; i < kDistinct; ++i) {
        good.push_back(hostileItem(i));
        if (textIn(good.back()).value_or("").size() > 1000) good.back().objectValue()->set("text", "cut short");
    }
    constexpr std::size_t kAt = 1500;
    for (const Bad& each : bad) {
        const std::string label = each.key + " " + toJSONText(each.value);
        SetUp();  // a fresh fake, account and client
        JSONArray items = good;
        if (each.key.empty()) {
            items[kAt] = each.value;
        } else {
            items[kAt].objectValue()->set(each.key, each.value);
        }
        fillMailbox(std::move(items));

        const auto error = errorOf<JSONDecodeError>([&] { (void)pull(); });
        ASSERT_TRUE(error) << label;
        EXPECT_EQ(error->pathText(), "mailbox.Index 1500" + (each.key.empty() ? "" : "." + each.key)) << label;
        const auto requests = fake().requests();
        ASSERT_EQ(requests.size(), 1u) << label;
        EXPECT_EQ(requests[0].path, "/v1/pending") << label;
        EXPECT_EQ(client->waiting(), static_cast<std::int64_t>(kDistinct)) << label;
    }
    EXPECT_EQ(settings.values(), stored);
    EXPECT_TRUE(vault.sealedAsked.empty());
    EXPECT_TRUE(vault.filed.empty());
}

}  // namespace
}  // namespace vevu
