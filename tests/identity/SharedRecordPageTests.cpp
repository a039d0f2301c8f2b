/*
 * Decodes the JSON text of a shared record page and checks the result field by field, or the kind
 * of decode error it raises. The page helper parses and decodes in one step, and failure runs that
 * same step and reduces the outcome to an optional error kind. One test covers absent, null and
 * filled keys; the other covers input that must be refused as a whole.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/JSONErrors.hpp"
#include "support/ErrorFixtures.hpp"

namespace vevu {
namespace {

using SharedPage = IdentityClient::SharedRecordPage;
using Kind = JSONDecodeError::Kind;

SharedPage page(const std::string& text) { return SharedPage::fromJSON(JSONValue::parse(text)); }

// Empty when the text decodes, so a case that is wrongly accepted shows up as a mismatch with its
// expected kind.
std::optional<Kind> failure(const std::string& text) {
    const std::optional<JSONDecodeError> error = fixtures::errorOf<JSONDecodeError>([&] { (void)page(text); });
    return error ? std::optional<Kind>(error->kind()) : std::nullopt;
}

TEST(SharedRecordPage, EveryKeyMayBeMissingOrNull) {
    EXPECT_EQ(page("{}"), SharedPage{});
    // Null reads like a missing key, and the unknown key "more" is ignored.
    EXPECT_EQ(page(R"({"legacy":null,"head":null,"cursor":null,"records":null,"more":1})"), SharedPage{});
    const SharedPage full = page(R"({"legacy":false,"head":42,"cursor":"c-7","records":[)"
                                 R"({"collection":"todos","id":"todo-1","payload":{"id":"todo-1"}},)"
                                 R"({"collection":"deletedNotes","id":"note-1","remove":true}]})");
    EXPECT_EQ(full.legacy, false);
    EXPECT_EQ(full.head, 42);
    EXPECT_EQ(full.cursor, "c-7");
    ASSERT_TRUE(full.records);
    ASSERT_EQ(full.records->size(), 2u);
    EXPECT_EQ((*full.records)[0].payload, JSONValue::parse(R"({"id":"todo-1"})"));
    EXPECT_EQ((*full.records)[1].remove, true);
    EXPECT_EQ(page(R"({"legacy":true})").legacy, true);
}

TEST(SharedRecordPage, AWrongTypeOrOneBadRecordFailsThePage) {
    // A number of the right type can still fail by value: 4.5 is not whole, and 1e19 lies above
    // the signed 64-bit limit of about 9.2e18. In the two-record case the first is complete, yet
    // the second's missing id fails the page.
    const std::vector<std::pair<std::string, Kind>> cases = {
        {R"({"legacy":"true"})", Kind::typeMismatch},
        {R"({"head":"42"})", Kind::typeMismatch},
        {R"({"head":4.5})", Kind::dataCorrupted},
        {R"({"head":1e19})", Kind::dataCorrupted},
        {R"({"cursor":7})", Kind::typeMismatch},
        {R"({"records":{}})", Kind::typeMismatch},
        {R"({"records":[{"collection":"todos","id":"t"},{"collection":"todos"}]})", Kind::keyNotFound},
        {R"({"records":[{"collection":"todos","id":"t","byteLength":1.5}]})", Kind::dataCorrupted},
        {R"([])", Kind::typeMismatch},
    };
    for (const auto& [text, kind] : cases) EXPECT_EQ(failure(text), kind) << text;
}

}  // namespace
}  // namespace vevu
