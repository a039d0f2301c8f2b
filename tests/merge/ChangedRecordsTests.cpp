// Listing the rows changed after a time as records to send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge/VaultRecordSync.hpp"
#include "support/RecordSyncFixtures.hpp"

namespace vevu {
namespace {

using namespace fixtures::recordsync;

// "collection:id" of each record, in order.
std::string listed(const std::vector<JSONObject>& records) {
    std::string text;
    for (const JSONObject& record : records) {
        text += (text.empty() ? "" : " ") + *record.find("collection")->stringValue() + ":" +
                *record.find("id")->stringValue();
    }
    return text;
}

constexpr const char* kRecordsVault = R"({
    "emails":[{"id":"a"},{"id":""},{"id":3},{"n":1},7,{"id":"b","updatedAt":5},{"id":"c","updatedAt":6},
              {"id":"d","updatedAt":"9","deletedAt":8},{"id":"e","updatedAt":"9"}],
    "deletedMailMessages":[{"id":"t1","deletedAt":5},{"id":"t2","deletedAt":7}],
    "habits":[{"id":"h","updatedAt":10}],
    "settings":{"weekStart":"monday","prefsUpdatedAt":{"weekStart":99}}})";

TEST(ChangedRecordsTest, ListsRowsStampedAfterTheTimeInDocumentOrder) {
    struct Case {
        double since;
        const char* expected;
    };
    const Case cases[] = {
        // Every row with a non-empty text id, stamped or not; elements that
        // are no rows never cost the rows beside them.
        {0, "emails:a emails:b emails:c emails:d emails:e deletedMailMessages:t1 deletedMailMessages:t2 habits:h"},
        {-1, "emails:a emails:b emails:c emails:d emails:e deletedMailMessages:t1 deletedMailMessages:t2 habits:h"},
        // A row stamped at the time is not listed, one a millisecond later
        // is; an "updatedAt" that is no number gives way to "deletedAt".
        {5, "emails:c emails:d deletedMailMessages:t2 habits:h"},
        {7, "emails:d habits:h"},
        {10, ""},
    };
    const VaultSnapshot vault = vaultOf(kRecordsVault);
    for (const Case& c : cases) {
        EXPECT_EQ(listed(VaultRecordSync::changedRecords(vault, c.since)), c.expected) << c.since;
    }
}

TEST(ChangedRecordsTest, ARecordCarriesTheRowWithoutItsSealedContents) {
    const VaultSnapshot vault =
        vaultOf(R"({"emails":[{"id":"a","updatedAt":2,"data":{"v":1,"iv":"aXY=","data":"Ynl0ZXM="},"n":1}]})");
    const std::vector<JSONObject> records = VaultRecordSync::changedRecords(vault, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(toJSONText(JSONValue(records[0])),
              R"({"collection":"emails","id":"a","payload":{"id":"a","updatedAt":2,"n":1}})");
}

TEST(ChangedRecordsTest, TheConfigurationAndTheSettingsAreNeverRecords) {
    VaultSnapshot vault = vaultOf(kRecordsVault);
    vault.settings.markChanged("weekStart", 1e13);
    for (const JSONObject& record : VaultRecordSync::changedRecords(vault, 0)) {
        EXPECT_NE(*record.find("collection")->stringValue(), "settings");
        EXPECT_NE(*record.find("collection")->stringValue(), "vault");
    }
}

}  // namespace
}  // namespace vevu
