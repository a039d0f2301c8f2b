/*
 * Checks how the bytes of people's files are handled apart from the people records: cut out of a
 * person, listed for upload, and later found, sized and filled in. Two conditions run through the
 * cases: whether an avatar or files entry has "blob" set to true, and whether its "data" is an
 * envelope with non-empty data. Uploads and the holding back of people records both work from the
 * ids the service already has, so a record goes out only once its bytes are there. The vaults are
 * written as JSON text, which lets malformed people and entries stand beside good ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/VaultSnapshot.hpp"
#include "sync/PersonBlobs.hpp"

namespace {

namespace PersonBlobs = vevu::PersonBlobs;
using vevu::BlobEnvelope;
using vevu::CipherEnvelope;
using vevu::JSONArray;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::StringSet;
using vevu::VaultRecord;
using vevu::VaultSnapshot;
using Strings = std::vector<std::string>;

// The text of a usable envelope. It reads as version 1, iv "iv" and data "sealed", the value the
// upload test expects back.
constexpr std::string_view sealed = R"({"v": 1, "iv": "iv", "data": "sealed"})";

VaultSnapshot withPeople(std::string_view people) {
    VaultSnapshot snapshot;
    // The text must be a JSON list, whose items may be anything. The parsed value is a temporary,
    // so the list is copied out of it within this statement.
    snapshot.people = *JSONValue::parse(people).arrayValue();
    return snapshot;
}

// The members are raw JSON without braces, placed after id and blob. With none, no comma is
// written: entry("a", "") gives an entry with just its id and "blob": true.
std::string entry(std::string_view id, std::string_view members) {
    return std::string(R"({"id": ")") + std::string(id) + R"(", "blob": true)" +
           (members.empty() ? "" : ", " + std::string(members)) + "}";
}

// Only a blob of exactly true costs an entry its data: "yes" and an absent flag keep theirs. The
// person's own "data" member stays, and so does the number 5 in the list.
TEST(PersonBlobsStrip, OnlyBlobEntriesLoseTheirBytes) {
    const JSONValue person = JSONValue::parse(
        R"({"id": "p1", "data": "kept", "avatar": {"id": "a", "blob": true, "data": 1},
            "files": [{"id": "f1", "blob": true, "data": 2}, {"id": "f2", "data": 3}, {"id": "f3", "blob": "yes", "data": 4}, 5]})");
    EXPECT_EQ(JSONValue(PersonBlobs::strippingBlobData(*person.objectValue())),
              JSONValue::parse(R"({"id": "p1", "data": "kept", "avatar": {"id": "a", "blob": true},
                  "files": [{"id": "f1", "blob": true}, {"id": "f2", "data": 3}, {"id": "f3", "blob": "yes", "data": 4}, 5]})"));
    // A "files" member that is not a list is left whole, even though its content looks like a blob
    // entry.
    const JSONValue notAList = JSONValue::parse(R"({"id": "p1", "files": {"id": "f1", "blob": true, "data": 2}})");
    EXPECT_EQ(JSONValue(PersonBlobs::strippingBlobData(*notAList.objectValue())), notAList);
}

TEST(PersonBlobsUploads, BlobEntriesWithUsableBytesTheServiceLacksAreUploaded) {
    const std::string data = "\"data\": " + std::string(sealed);
    // The first two people have no text id, and the third item is not an object, so their bytes
    // have no person to go with. Of p1's files, only f1 is uploaded: the others are on the
    // service, lack usable bytes or are not marked as blobs.
    const VaultSnapshot snapshot =
        withPeople("[" + std::string(R"({"avatar": )") + entry("no-person-id", data) + "}," +
                   R"({"id": 7, "avatar": )" + entry("number-person-id", data) + "}," + R"("not a person",)" +
                   R"({"id": "p1", "updatedAt": "1500.5", "files": [)" + entry("on-server", data) + "," +
                   entry("no-data", "") + "," + entry("not-envelope", R"("data": "text")") + "," +
                   entry("empty-data", R"("data": {"v": 1, "iv": "iv", "data": ""})") + "," + R"({"id": "not-blob", )" +
                   data + "}," + entry("f1", data) + R"(], "avatar": )" + entry("a1", data) + "}," +
                   R"({"id": "p2", "updatedAt": true, "avatar": )" + entry("a2", data) + "}," +
                   R"({"id": "p3", "updatedAt": 42, "files": [)" + entry("f3", data) + "]}]");
    const CipherEnvelope envelope{1, "iv", "sealed"};
    // The avatar comes before the files, although p1's JSON names the files first. The person's
    // updatedAt goes along with each upload: the text "1500.5" reads as 1500.5, and true, which is
    // no number, gives 0.
    EXPECT_EQ(PersonBlobs::uploads(snapshot, {"on-server"}),
              (std::vector<PersonBlobs::Upload>{{"a1", "p1", 1500.5, envelope},
                                                {"f1", "p1", 1500.5, envelope},
                                                {"a2", "p2", 0, envelope},
                                                {"f3", "p3", 42, envelope}}));
}

// The vault spells the last letter as one code point, the set as "e" followed by a combining
// accent. The bytes differ but the text is the same, and a bytewise comparison would upload the
// blob again.
TEST(PersonBlobsUploads, ServerIdsMatchByCanonicalEquivalence) {
    const VaultSnapshot snapshot = withPeople(
        R"([{"id": "p1", "avatar": {"id": "caf\u00e9", "blob": true, "data": {"v": 1, "iv": "i", "data": "d"}}}])");
    EXPECT_TRUE(PersonBlobs::uploads(snapshot, {"cafe\u0301"}).empty());
}

// While "a1" is not on the service, p1's record would name bytes that nobody can fetch, so it
// waits. A removal needs no bytes and passes, "remove": false counts as an upsert, and a note that
// happens to share the id "p1" is not held.
TEST(PersonBlobsHold, OnlyUpsertsOfPeopleWithBlobsToUploadWait) {
    const VaultSnapshot snapshot = withPeople(std::string(R"([{"id": "p1", "avatar": )") +
                                              entry("a1", "\"data\": " + std::string(sealed)) + R"(}, {"id": "p2"}])");
    const std::vector<JSONObject> records = {
        JSONObject{{"collection", "notes"}, {"id", "p1"}},
        JSONObject{{"collection", "people"}, {"id", "p1"}},
        JSONObject{{"collection", "people"}, {"id", "p2"}},
        JSONObject{{"collection", "people"}, {"id", "p1"}, {"remove", true}},
        JSONObject{{"collection", "people"}, {"id", "p1"}, {"remove", false}},
        JSONObject{{"collection", "people"}},
    };
    EXPECT_EQ(PersonBlobs::holdingUnuploaded(records, snapshot, {}),
              (std::vector<JSONObject>{records[0], records[2], records[3], records[5]}));
    // With the blob on the service nothing waits, and the records come back complete and in their
    // order.
    EXPECT_EQ(PersonBlobs::holdingUnuploaded(records, snapshot, {"a1"}), records);
}

// "shared" is the avatar of p1 and a file of p2, and is listed once, where it first appears.
// Envelopes with empty data and a null data count as lacking bytes, just like no data at all.
TEST(PersonBlobsDownload, IdsMissingDataAreBlobEntriesWithoutUsableBytesEachOnce) {
    const VaultSnapshot snapshot = withPeople(
        "[" + std::string(R"({"id": "p1", "avatar": )") + entry("shared", "") + R"(, "files": [)" +
        entry("empty", R"("data": {"v": 1, "iv": "i", "data": ""})") + "," +
        entry("held", "\"data\": " + std::string(sealed)) + R"(, {"id": "not-blob"}]},)" +
        R"({"id": "p2", "files": [)" + entry("shared", "") + "," + entry("later", R"("data": null)") + "]}]");
    EXPECT_EQ(PersonBlobs::idsMissingData(snapshot), (Strings{"shared", "empty", "later"}));
}

// 300, "300" and 300.9 all give 300. Values that are not finite or lie outside the 64-bit range,
// such as 1e300 and -1e19, give no size rather than a clamped one. For the repeated id the later
// entry wins, so "twice" is 2.
TEST(PersonBlobsDownload, SizesReadNumbersAndNumericTextsCutTowardZero) {
    const VaultSnapshot snapshot = withPeople(
        "[{\"id\": \"p1\", \"files\": [" + entry("number", R"("size": 300)") + "," + entry("text", R"("size": "300")") +
        "," + entry("fraction", R"("size": 300.9)") + "," + entry("missing", "") + "," +
        entry("words", R"("size": "big")") + "," + entry("huge", R"("size": 1e300)") + "," +
        entry("infinite", R"("size": "inf")") + "," + entry("nan", R"("size": "nan")") + "," +
        entry("below", R"("size": -1e19)") + "," + entry("twice", R"("size": 1)") + "," +
        entry("twice", R"("size": 2)") + R"(, {"id": "not-blob", "size": 5}]}])");
    EXPECT_EQ(PersonBlobs::sizes(snapshot),
              (vevu::AttachmentBlobs::Sizes{{"number", 300}, {"text", 300}, {"fraction", 300}, {"twice", 2}}));
}

// The sizes of a few ids are those the whole map gives them: the last entry
// of an id wins even when it is not the one lacking bytes, and ids match
// however their text is composed.
TEST(PersonBlobsDownload, SizesOfGivenIdsAreTheWholeMapsForThoseIds) {
    const VaultSnapshot snapshot =
        withPeople("[{\"id\": \"p1\", \"avatar\": " + entry("caf\u00e9", R"("size": 7)") + ", \"files\": [" +
                   entry("twice", R"("size": 1)") + "," + entry("other", R"("size": 9)") + "]}," +
                   "{\"id\": \"p2\", \"files\": [" + entry("twice", R"("size": 2, "data": )" + std::string(sealed)) +
                   "," + entry("unsized", "") + "]}]");
    const vevu::AttachmentBlobs::Sizes all = PersonBlobs::sizes(snapshot);
    struct Case {
        Strings ids;
        vevu::AttachmentBlobs::Sizes sizes;
    };
    // No ids give no sizes, and ids without a size or without an entry are left out instead of
    // being reported as 0. The decomposed spelling in the third row has to find the composed
    // entry.
    for (const Case& c : std::vector<Case>{
             {{}, {}},
             {{"twice"}, {{"twice", 2}}},
             {{"cafe\xCC\x81", "unsized", "absent"}, {{"caf\xC3\xA9", 7}}},
             {{"other", "twice", "caf\xC3\xA9"}, {{"other", 9}, {"twice", 2}, {"caf\xC3\xA9", 7}}},
         }) {
        EXPECT_EQ(PersonBlobs::sizes(snapshot, c.ids), c.sizes) << testing::PrintToString(c.ids);
        // Ties the two overloads together: each expected size must also stand in the whole map,
        // and at throws if the id is not there.
        for (const auto& [id, size] : c.sizes) EXPECT_EQ(all.at(id), size) << id;
    }
}

TEST(PersonBlobsDownload, PulledPeopleRecordsNameTheirBlobEntries) {
    // Builds a record with a fixed id, as only the collection, the remove flag and the payload
    // matter here.
    const auto record = [](std::string collection, std::optional<bool> remove, std::optional<JSONValue> payload) {
        return VaultRecord{std::move(collection), "p", remove, std::move(payload), std::nullopt};
    };
    const std::vector<VaultRecord> records = {
        record("people", std::nullopt,
               JSONValue::parse("{\"id\": \"p\", \"avatar\": " + entry("a", "") +
                                R"(, "files": [{"id": "plain"}, {"blob": true}]})")),
        record("people", false, JSONValue::parse("{\"files\": [" + entry("f", "") + "]}")),
        record("people", true, JSONValue::parse("{\"files\": [" + entry("removed", "") + "]}")),
        record("notes", std::nullopt, JSONValue::parse("{\"files\": [" + entry("note", "") + "]}")),
        record("people", std::nullopt, JSONValue::parse("[" + entry("list", "") + "]")),
        record("people", std::nullopt, std::nullopt),
    };
    // An absent remove flag and a false one both count. Removals, other collections, payloads that
    // are not objects and records without a payload add nothing, nor do entries lacking the blob
    // mark or an id.
    EXPECT_EQ(PersonBlobs::ids(records), (StringSet{"a", "f"}));
}

// Walks through each reason to leave something alone: "held" already has usable bytes, "plain" is
// not a blob entry, "nobody" is in no person, and the items that are not objects pass through
// unchanged.
TEST(PersonBlobsDownload, ApplyFillsOnlyBlobEntriesWithoutUsableBytes) {
    const VaultSnapshot snapshot =
        withPeople("[" + std::string(R"({"id": "p1", "avatar": )") + entry("a", "") + R"(, "files": [)" +
                   entry("empty", R"("data": {"v": 1, "iv": "i", "data": ""})") + "," +
                   entry("held", "\"data\": " + std::string(sealed)) + R"(, {"id": "plain"}, 3]}, "not a person"])");
    const CipherEnvelope first{1, "x", "first"};
    const CipherEnvelope last{1, "y", "last"};
    // "a" comes twice, and the later envelope is the one applied.
    const std::vector<BlobEnvelope> blobs = {{"a", first},    {"a", last},      {"empty", first},
                                             {"held", first}, {"plain", first}, {"nobody", first}};
    const VaultSnapshot applied = PersonBlobs::apply(blobs, snapshot);
    const std::string lastJSON = R"("data": {"v": 1, "iv": "y", "data": "last"})";
    const std::string firstJSON = R"("data": {"v": 1, "iv": "x", "data": "first"})";
    EXPECT_EQ(applied.people,
              withPeople("[" + std::string(R"({"id": "p1", "avatar": )") + entry("a", lastJSON) + R"(, "files": [)" +
                         entry("empty", firstJSON) + "," + entry("held", "\"data\": " + std::string(sealed)) +
                         R"(, {"id": "plain"}, 3]}, "not a person"])")
                  .people);
    // With no blobs the vault comes back equal to the one given, not just the same in its people.
    EXPECT_EQ(PersonBlobs::apply({}, snapshot), snapshot);
}

}  // namespace
