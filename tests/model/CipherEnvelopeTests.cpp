/*
 * Checks how a CipherEnvelope goes to and from JSON and when it counts as valid. Decoding settles
 * the shape alone: v must be an integral number, iv and data must be texts, and other keys are
 * dropped. Whether the contents are usable is left to isValid, so an envelope with an empty text
 * or with version 2 decodes and is then refused there. Decoding from a value that is moved in must
 * agree with decoding from a kept one, errors included.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "RowTestSupport.hpp"
#include "model/CipherEnvelope.hpp"

namespace vevu {
namespace {

using namespace fixtures::rows;

TEST(CipherEnvelopeJSON, WritesExactlyTheThreeKeysAndDropsOthers) {
    EXPECT_EQ(reencoded<CipherEnvelope>(kEnvelope), kEnvelope);
    // Key order and number form come from the encoder, not from the input: v is read last as 1.0
    // and written first as 1.
    EXPECT_EQ(reencoded<CipherEnvelope>(R"({"data":"ZA==","extra":[1],"iv":"aXY=","v":1.0})"),
              R"({"v":1,"iv":"aXY=","data":"ZA=="})");
}

TEST(CipherEnvelopeJSON, DecodesStrictly) {
    // A whole number in exponent form is accepted, so 1e0 comes back as 1, while 1.5 and the text
    // "1" fail. Version 2 and an empty data decode here although isValid refuses both.
    const FieldCase cases[] = {
        {"v", "1e0", "1"},        {"v", "2", "2"},
        {"v", "1.5", kFails},     {"v", "\"1\"", kFails},
        {"v", "true", kFails},    {"v", "1e300", kFails},
        {"v", "null", kFails},    {"v", std::nullopt, kFails},
        {"iv", "7", kFails},      {"iv", std::nullopt, kFails},
        {"data", "null", kFails}, {"data", "\"\"", "\"\""},
    };
    expectFieldCases<CipherEnvelope>(kEnvelope, cases);
    EXPECT_THROW(decoded<CipherEnvelope>("[]"), JSONDecodeError);
    EXPECT_THROW(decoded<CipherEnvelope>(R"("sealed")"), JSONDecodeError);
}

// Decoding a value the caller gives up takes its texts instead of copying
// them, with the same result and the same errors as decoding a kept value.
TEST(CipherEnvelopeJSON, DecodingAGivenUpValueMatchesDecodingAKeptOne) {
    const std::string_view texts[] = {kEnvelope,
                                      R"({"data":"ZA==","extra":"x","iv":"aXY=","v":1.0})",
                                      R"({"v":1,"iv":7,"data":"ZA=="})",
                                      R"({"v":1,"data":"ZA=="})",
                                      R"({"v":1,"iv":"aXY=","data":null})",
                                      R"({"v":1.5,"iv":"aXY=","data":"ZA=="})",
                                      R"({"iv":"aXY=","data":[]})",
                                      "[]"};
    for (const std::string_view text : texts) {
        // Being const, this value cannot be moved from, so the first decode has to work from a
        // kept one.
        const JSONValue kept = JSONValue::parse(text);
        std::optional<CipherEnvelope> fromKept;
        std::optional<JSONDecodeError> keptError;
        try {
            fromKept = CipherEnvelope::fromJSON(kept);
        } catch (const JSONDecodeError& error) {
            keptError = error;
        }
        JSONValue givenUp = kept;
        try {
            const CipherEnvelope taken = CipherEnvelope::fromJSON(std::move(givenUp));
            // Stops the test before an empty optional is read, which is the case when only the
            // moved value decodes.
            ASSERT_TRUE(fromKept.has_value()) << text;
            EXPECT_EQ(taken.v, fromKept->v) << text;
            EXPECT_EQ(taken.iv, fromKept->iv) << text;
            EXPECT_EQ(taken.data, fromKept->data) << text;
        } catch (const JSONDecodeError& error) {
            // The other half of the agreement: a text that fails when moved must have failed when
            // kept as well.
            ASSERT_TRUE(keptError.has_value()) << text;
            EXPECT_EQ(error.kind(), keptError->kind()) << text;
            EXPECT_EQ(error.codingPath(), keptError->codingPath()) << text;
        }
    }
}

TEST(CipherEnvelopeValidity, NeedsVersionOneAndBothTexts) {
    EXPECT_TRUE((CipherEnvelope{1, "aXY=", "ZA=="}).isValid());
    EXPECT_FALSE((CipherEnvelope{2, "aXY=", "ZA=="}).isValid());
    EXPECT_FALSE((CipherEnvelope{1, "", "ZA=="}).isValid());
    EXPECT_FALSE((CipherEnvelope{1, "aXY=", ""}).isValid());
    EXPECT_FALSE(CipherEnvelope{}.isValid());
    // The default already has version 1, so it is invalid only because its texts are empty.
    EXPECT_EQ(CipherEnvelope{}, (CipherEnvelope{1, "", ""}));
    EXPECT_NE((CipherEnvelope{1, "aXY=", "ZA=="}), (CipherEnvelope{1, "aXY=", "ZB=="}));
}

}  // namespace
}  // namespace vevu
