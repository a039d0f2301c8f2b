/*
 * Checks how the account records are read from JSON and written back, without a client or a
 * network. Reading is strict: a wrong type in an optional field fails the whole record, while null
 * there counts as absent. Writing leaves absent fields out, so a record survives the round trip.
 * The deletion receipt has its own decoder, which starts from the raw answer text and throws the
 * client's errors instead of JSON ones.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "identity/AccountAnswers.hpp"
#include "identity/AccountPasskey.hpp"
#include "identity/IdentityClientError.hpp"
#include "identity/PhoneCodeRequest.hpp"
#include "identity/VevuAccount.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "support/ErrorFixtures.hpp"

namespace vevu {
namespace {

using fixtures::errorOf;
using Kind = JSONDecodeError::Kind;

// Holds every field in the order they are written, because the first test compares the written
// text with this one character by character. The escaped slash, the fraction .5 and the whole
// numbers without a decimal point must therefore stay exactly as the writer forms them.
constexpr const char* kFullAccount =
    R"({"id":"acct-1","email":"ana@example.com","handle":"ana","ingestEmail":"ana@in.vevu.app",)"
    R"("ingestToken":"ing-secret","timeZone":"Europe\/Paris","emailVerified":true,)"
    R"("passkeys":[{"id":"pk-1","name":"Laptop","createdAt":1700000000000.5,"lastUsedAt":1700000001000},)"
    R"({"id":"pk-2","name":"Phone","createdAt":1700000002000}],"phone":"+15555550123","phoneVerified":false,)"
    R"("pendingPhone":"+15555550199","smsOptedOut":false,"smsNumber":"+15555550100","smsDisplay":"(555) 555-0100",)"
    R"("reviewDemo":true})";

// An account with only the two required fields.
VevuAccount accountOf(std::string id, std::string email) {
    VevuAccount account;
    account.id = std::move(id);
    account.email = std::move(email);
    return account;
}

TEST(VevuAccountCoding, EveryFieldReadsAndIsWrittenBackInFieldOrder) {
    const VevuAccount account = VevuAccount::fromJSON(JSONValue::parse(kFullAccount));
    EXPECT_EQ(account.ingestToken, "ing-secret");
    EXPECT_EQ(account.timeZone, "Europe/Paris");
    ASSERT_TRUE(account.passkeys);
    ASSERT_EQ(account.passkeys->size(), 2u);
    EXPECT_EQ((*account.passkeys)[0], (AccountPasskey{"pk-1", "Laptop", 1700000000000.5, 1700000001000.0}));
    EXPECT_EQ((*account.passkeys)[1].lastUsedAt, std::nullopt);
    EXPECT_EQ(account.smsDisplay, "(555) 555-0100");
    EXPECT_EQ(account.reviewDemo, true);
    EXPECT_EQ(toJSONText(account.toJSON()), kFullAccount);
}

// Unknown keys such as "plan" are skipped, and they are not written back either.
TEST(VevuAccountCoding, NullAndMissingAreAbsentAndNeverWrittenAsNull) {
    const VevuAccount account = VevuAccount::fromJSON(JSONValue::parse(
        R"({"plan":"pro","id":"acct-1","email":"ana@example.com","handle":null,"passkeys":null,"phone":null})"));
    EXPECT_EQ(account, accountOf("acct-1", "ana@example.com"));
    EXPECT_EQ(toJSONText(account.toJSON()), R"({"id":"acct-1","email":"ana@example.com"})");
}

TEST(VevuAccountCoding, AMissingRequiredKeyOrAWrongTypeMakesTheRecordUnreadable) {
    struct Case {
        const char* json;
        Kind kind;
        // The keys from the outermost object down to the faulty value. An array element appears as
        // "Index 0", and an empty path means that the record itself has the wrong type.
        std::vector<std::string> path;
    };
    // A required key that is missing and one that is null are told apart as keyNotFound and
    // valueNotFound. An error inside a passkey fails the whole account instead of dropping that
    // passkey.
    const Case cases[] = {
        {R"({"email":"a@b.c"})", Kind::keyNotFound, {"id"}},
        {R"({"id":"1","email":null})", Kind::valueNotFound, {"email"}},
        {R"({"id":1,"email":"a@b.c"})", Kind::typeMismatch, {"id"}},
        {R"({"id":"1","email":"a@b.c","emailVerified":"yes"})", Kind::typeMismatch, {"emailVerified"}},
        {R"({"id":"1","email":"a@b.c","handle":5})", Kind::typeMismatch, {"handle"}},
        {R"({"id":"1","email":"a@b.c","passkeys":{}})", Kind::typeMismatch, {"passkeys"}},
        {R"({"id":"1","email":"a@b.c","passkeys":[{"id":"p","name":"n"}]})",
         Kind::keyNotFound,
         {"passkeys", "Index 0", "createdAt"}},
        {R"({"id":"1","email":"a@b.c","passkeys":[{"id":"p","name":"n","createdAt":1,"lastUsedAt":"x"}]})",
         Kind::typeMismatch,
         {"passkeys", "Index 0", "lastUsedAt"}},
        {R"(["id","email"])", Kind::typeMismatch, {}},
    };
    for (const Case& c : cases) {
        const auto error = errorOf<JSONDecodeError>([&] { (void)VevuAccount::fromJSON(JSONValue::parse(c.json)); });
        ASSERT_TRUE(error) << c.json;
        EXPECT_EQ(error->kind(), c.kind) << c.json;
        EXPECT_EQ(error->codingPath(), c.path) << c.json;
    }
}

TEST(VevuAccountCoding, EqualityComparesEveryFieldWithTextsByCanonicalEquivalence) {
    const VevuAccount base = VevuAccount::fromJSON(JSONValue::parse(kFullAccount));
    VevuAccount composed = base;
    // The same letter in two spellings: C3 A9 is a single precomposed é, while below CC 81 is a
    // combining accent after a plain e. The bytes differ, but the handles must compare equal.
    composed.handle = "jos\xC3\xA9";
    VevuAccount decomposed = base;
    decomposed.handle = "jose\xCC\x81";
    EXPECT_EQ(composed, decomposed);

    VevuAccount noPhone = base;
    noPhone.phone.reset();
    EXPECT_NE(base, noPhone);
    VevuAccount reordered = base;
    // The order of the passkeys is part of the value, so the same two swapped make a different
    // account.
    std::swap((*reordered.passkeys)[0], (*reordered.passkeys)[1]);
    EXPECT_NE(base, reordered);
    VevuAccount unverified = base;
    unverified.phoneVerified.reset();
    EXPECT_NE(base, unverified);  // false is not absent
}

TEST(PhoneCodeRequestCoding, BothKeysAreOptionalAndOnlyTheirTypesCanFail) {
    struct Case {
        const char* json;
        // No value means that reading must throw.
        std::optional<PhoneCodeRequest> read;
    };
    const VevuAccount account = accountOf("acct-1", "ana@example.com");
    // A null account reads as absent, but one that is present without its email fails; it is not
    // quietly treated as missing.
    const Case cases[] = {
        {"{}", PhoneCodeRequest{}},
        {R"({"account":null,"codeBy":null,"extra":1})", PhoneCodeRequest{}},
        {R"({"codeBy":"sms"})", PhoneCodeRequest{std::nullopt, "sms"}},
        {R"({"account":{"id":"acct-1","email":"ana@example.com"}})", PhoneCodeRequest{account, std::nullopt}},
        {R"({"account":{"id":"acct-1"}})", std::nullopt},
        {R"({"account":"acct-1"})", std::nullopt},
        {R"({"codeBy":5})", std::nullopt},
        {"[]", std::nullopt},
    };
    for (const Case& c : cases) {
        const JSONValue json = JSONValue::parse(c.json);
        if (c.read) {
            EXPECT_EQ(PhoneCodeRequest::fromJSON(json), *c.read) << c.json;
        } else {
            EXPECT_THROW((void)PhoneCodeRequest::fromJSON(json), JSONDecodeError) << c.json;
        }
    }
    EXPECT_EQ(toJSONText(PhoneCodeRequest{account, "sms"}.toJSON()),
              R"({"account":{"id":"acct-1","email":"ana@example.com"},"codeBy":"sms"})");
}

// Unlike in the phone code answer, neither key may be missing or null, as a login is of no use
// without both session and account.
TEST(LoginResponseCoding, BothKeysAreRequiredAndWrittenBack) {
    const char* json = R"({"session":"sess-1","account":{"id":"acct-1","email":"ana@example.com"}})";
    const LoginResponse login = LoginResponse::fromJSON(JSONValue::parse(json));
    EXPECT_EQ(login, (LoginResponse{crypto::SecretString("sess-1"), accountOf("acct-1", "ana@example.com")}));
    EXPECT_EQ(toJSONText(login.toJSON()), json);
    // These fail for a missing account, a null session, an account without email, and a session of
    // the wrong type.
    for (const char* unreadable : {R"({"session":"s"})", R"({"session":null,"account":{"id":"a","email":"e"}})",
                                   R"({"session":"s","account":{"id":"a"}})", R"({"session":1,"account":null})"}) {
        EXPECT_THROW((void)LoginResponse::fromJSON(JSONValue::parse(unreadable)), JSONDecodeError) << unreadable;
    }
}

// An absent account is no decoding error here, which leaves it to the code using the envelope to
// decide what the absence means.
TEST(AccountEnvelopeCoding, TheAccountMayBeAbsentButNotMalformed) {
    EXPECT_EQ(AccountEnvelope::fromJSON(JSONValue::parse("{}")).account, std::nullopt);
    EXPECT_EQ(AccountEnvelope::fromJSON(JSONValue::parse(R"({"account":null})")).account, std::nullopt);
    EXPECT_EQ(AccountEnvelope::fromJSON(JSONValue::parse(R"({"account":{"id":"a","email":"e"}})")).account,
              accountOf("a", "e"));
    EXPECT_THROW((void)AccountEnvelope::fromJSON(JSONValue::parse(R"({"account":{"id":"a"}})")), JSONDecodeError);
    EXPECT_EQ(toJSONText(AccountEnvelope{}.toJSON()), "{}");
}

// Compares a success and a thrown error in one table by holding either in the same variant.
TEST(AccountDeletionReceiptDecoding, TheAnswerGivesAReceiptOrTheRightFailure) {
    using Outcome = std::variant<AccountDeletionReceipt, IdentityClientError>;
    const auto unreadable = IdentityClientError::unreadableAnswer();
    struct Case {
        const char* body;
        Outcome outcome;
    };
    // A non-blank error wins even over "ok" true, and is trimmed. Next, "ok" false gives the fixed
    // message even if a purge time is present. Otherwise either "ok" true or a purge time is
    // enough for a receipt, so {"purgeAfter":12} succeeds while {} and a lone blank error are
    // unreadable.
    const Case cases[] = {
        {R"({"ok":true})", AccountDeletionReceipt{}},
        {R"({"ok":true,"purgeAfter":1767225600000.5})", AccountDeletionReceipt{1767225600000.5}},
        {R"({"purgeAfter":12})", AccountDeletionReceipt{12.0}},
        {R"({"ok":null,"purgeAfter":12,"error":null})", AccountDeletionReceipt{12.0}},
        {"{\"ok\":true,\"error\":\" \\n\\t \"}", AccountDeletionReceipt{}},  // a blank error is no error
        {R"({"ok":true,"error":"No"})", IdentityClientError::server("No")},
        {R"({"ok":true,"error":"  Not now.\n"})", IdentityClientError::server("Not now.")},
        {R"({"ok":false,"purgeAfter":12})", IdentityClientError::server("Could not delete the account.")},
        {R"({})", unreadable},
        {R"({"error":""})", unreadable},
        {R"({"ok":"yes"})", unreadable},
        {R"({"ok":true,"purgeAfter":"soon"})", unreadable},
        {R"([true])", unreadable},
        {"", unreadable},
    };
    for (const Case& c : cases) {
        // Only a starting value; it is replaced by the decoded receipt or by the caught error. An
        // exception of another type is not caught here and fails the test.
        Outcome outcome = AccountDeletionReceipt{};
        try {
            outcome = AccountDeletionReceipt::decode(c.body);
        } catch (const IdentityClientError& error) {
            outcome = error;
        }
        EXPECT_EQ(outcome, c.outcome) << c.body;
    }
    // A purge time of zero is still a time and differs from none. The two zeros are equal because
    // the times compare as numbers, not by their bits.
    EXPECT_NE(AccountDeletionReceipt{}, AccountDeletionReceipt{0.0});
    EXPECT_EQ(AccountDeletionReceipt{-0.0}, AccountDeletionReceipt{0.0});
}

}  // namespace
}  // namespace vevu
