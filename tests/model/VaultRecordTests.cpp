// The record log's records and downloaded blobs, coded plainly as the
// service bodies are.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/BlobEnvelope.hpp"
#include "model/JSONWriter.hpp"
#include "model/VaultRecord.hpp"
#include "support/ErrorFixtures.hpp"

namespace {

using vevu::BlobEnvelope;
using vevu::CipherEnvelope;
using vevu::JSONDecodeError;
using vevu::JSONValue;
using vevu::VaultRecord;
using Kind = JSONDecodeError::Kind;

VaultRecord record(const std::string& text) { return VaultRecord::fromJSON(JSONValue::parse(text)); }

TEST(VaultRecord, ReadsWhatTheServiceSends) {
    const VaultRecord full =
        record(R"({"collection":"attachments","id":"att-1","remove":false,"payload":{"id":"att-1","size":3},)"
               R"("byteLength":12.0,"later":"ignored"})");
    EXPECT_EQ(full.collection, "attachments");
    EXPECT_EQ(full.id, "att-1");
    // `remove` has three states, so the comparison is with false itself; an unset value would not
    // be equal to it.
    EXPECT_EQ(full.remove, false);
    ASSERT_TRUE(full.payload);
    EXPECT_EQ(*full.payload, JSONValue::parse(R"({"size":3,"id":"att-1"})"));
    // 12.0 has no fractional part and so reads as the integer 12.
    EXPECT_EQ(full.byteLength, 12);

    // Absent stays absent, and null reads as absent.
    const VaultRecord bare = record(R"({"collection":"notes","id":"n","remove":null,"payload":null})");
    EXPECT_EQ(bare.remove, std::nullopt);
    EXPECT_EQ(bare.payload, std::nullopt);
    EXPECT_EQ(bare.byteLength, std::nullopt);
    // Neither the null keys nor the missing one comes back as null; an unset field writes no key
    // at all.
    EXPECT_EQ(vevu::toJSONText(bare.toJSON()), R"({"collection":"notes","id":"n"})");
}

TEST(VaultRecord, WritesFieldsInOrderAndReadsThemBack) {
    // The negative length is carried through unchanged, as neither writing nor reading puts a
    // lower bound of zero on it.
    const VaultRecord original{"deletedNotes", "n-1", true, JSONValue::parse(R"({"id":"n-1","deletedAt":5})"), -1};
    const std::string text = vevu::toJSONText(original.toJSON());
    EXPECT_EQ(text, R"({"collection":"deletedNotes","id":"n-1","remove":true,"payload":{"id":"n-1","deletedAt":5},)"
                    R"("byteLength":-1})");
    EXPECT_EQ(record(text), original);
}

TEST(VaultRecord, FailsOnMissingKeysAndWrongTypes) {
    struct Case {
        std::string text;
        Kind kind;
    };
    // `remove` takes neither a text nor a number, so 1 does not pass for true. For `byteLength` a
    // text is the wrong type, while 1.5 and 1e19 are numbers that fit no signed 64-bit integer,
    // the largest being about 9.22e18, and so count as corrupted data. An empty array fails as a
    // type mismatch, not as a missing key.
    for (const Case& c : std::vector<Case>{
             {R"({"id":"n"})", Kind::keyNotFound},
             {R"({"collection":"notes"})", Kind::keyNotFound},
             {R"({"collection":null,"id":"n"})", Kind::valueNotFound},
             {R"({"collection":"notes","id":7})", Kind::typeMismatch},
             {R"({"collection":"notes","id":"n","remove":"yes"})", Kind::typeMismatch},
             {R"({"collection":"notes","id":"n","remove":1})", Kind::typeMismatch},
             {R"({"collection":"notes","id":"n","byteLength":"12"})", Kind::typeMismatch},
             {R"({"collection":"notes","id":"n","byteLength":1.5})", Kind::dataCorrupted},
             {R"({"collection":"notes","id":"n","byteLength":1e19})", Kind::dataCorrupted},
             {R"([])", Kind::typeMismatch},
         }) {
        const std::optional<JSONDecodeError> error =
            vevu::fixtures::errorOf<JSONDecodeError>([&] { (void)record(c.text); });
        // Leaves the test at the first record that gives no error, because the kind below is read
        // through the optional.
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->kind(), c.kind) << c.text;
    }
}

TEST(BlobEnvelope, ReadsAndWritesTheDownloadedBlob) {
    const BlobEnvelope blob = BlobEnvelope::fromJSON(
        JSONValue::parse(R"({"envelope":{"data":"ZA==","iv":"aXY=","v":2},"attachmentId":"a"})"));
    EXPECT_EQ(blob, (BlobEnvelope{"a", CipherEnvelope{2, "aXY=", "ZA=="}}));  // taken as it is, valid or not
    EXPECT_EQ(vevu::toJSONText(blob.toJSON()), R"({"attachmentId":"a","envelope":{"v":2,"iv":"aXY=","data":"ZA=="}})");

    // These cover an absent envelope, a null one, one without `data` and an id of the wrong type.
    // Only the exception type is checked, not its kind.
    for (const std::string bad : {R"({"attachmentId":"a"})", R"({"attachmentId":"a","envelope":null})",
                                  R"({"attachmentId":"a","envelope":{"v":1,"iv":"x"}})",
                                  R"({"attachmentId":1,"envelope":{"v":1,"iv":"x","data":"y"}})"}) {
        EXPECT_THROW((void)BlobEnvelope::fromJSON(JSONValue::parse(bad)), JSONDecodeError) << bad;
    }
}

TEST(BlobEnvelope, EnvelopeConvertsToExactlyItsThreeMembers) {
    // The conversion yields an optional, which is checked before it is dereferenced; the expected
    // text also fixes the order v, iv, data.
    const std::optional<JSONValue> json = JSONValue::from(CipherEnvelope{1, "aXY=", "ZA=="});
    ASSERT_TRUE(json);
    EXPECT_EQ(vevu::toJSONText(*json), R"({"v":1,"iv":"aXY=","data":"ZA=="})");
}

}  // namespace
