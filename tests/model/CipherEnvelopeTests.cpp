#include <gtest/gtest.h>

#include "RowTestSupport.hpp"
#include "model/CipherEnvelope.hpp"

namespace vevu {
namespace {

using namespace fixtures::rows;

TEST(CipherEnvelopeJSON, WritesExactlyTheThreeKeysAndDropsOthers) {
    EXPECT_EQ(reencoded<CipherEnvelope>(kEnvelope), kEnvelope);
    EXPECT_EQ(reencoded<CipherEnvelope>(R"({"data":"ZA==","extra":[1],"iv":"aXY=","v":1.0})"),
              R"({"v":1,"iv":"aXY=","data":"ZA=="})");
}

TEST(CipherEnvelopeJSON, DecodesStrictly) {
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

TEST(CipherEnvelopeValidity, NeedsVersionOneAndBothTexts) {
    EXPECT_TRUE((CipherEnvelope{1, "aXY=", "ZA=="}).isValid());
    EXPECT_FALSE((CipherEnvelope{2, "aXY=", "ZA=="}).isValid());
    EXPECT_FALSE((CipherEnvelope{1, "", "ZA=="}).isValid());
    EXPECT_FALSE((CipherEnvelope{1, "aXY=", ""}).isValid());
    EXPECT_FALSE(CipherEnvelope{}.isValid());
    EXPECT_EQ(CipherEnvelope{}, (CipherEnvelope{1, "", ""}));
    EXPECT_NE((CipherEnvelope{1, "aXY=", "ZA=="}), (CipherEnvelope{1, "aXY=", "ZB=="}));
}

}  // namespace
}  // namespace vevu
