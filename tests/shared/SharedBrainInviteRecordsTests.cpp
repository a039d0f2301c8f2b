/*
 * Feeds short JSON texts to the readers of the member, invitation and pending invitation records
 * and checks the values, the text written back or the kind of decoding error. No service is
 * involved and the tests share no state, so a row can be added or changed by itself. The last test
 * covers the invite error: its sentences, its equality and its way through a throw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SharedFixtures.hpp"
#include "model/JSONWriter.hpp"
#include "shared/PendingSharedBrainInvite.hpp"
#include "shared/SharedBrainInviteError.hpp"
#include "shared/SharedBrainInviteView.hpp"
#include "shared/SharedBrainMemberView.hpp"
#include "support/ErrorFixtures.hpp"

namespace vevu {
namespace {

using fixtures::decodeErrorOf;
using Kind = JSONDecodeError::Kind;

std::string jwk() { return std::string(fixtures::publicJwkText); }

// A null key is read like a missing one, so it isn't written back. The third row has its keys in
// another order with an unknown one among them, and the output still comes in the fixed order.
TEST(SharedBrainMemberView, WritesTheKeyOnlyWhenPresentAndDropsUnknownKeys) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // read, then written back
        {R"({"accountId":"a1","email":"a@x.org","role":"member"})",
         R"({"accountId":"a1","email":"a@x.org","role":"member"})"},
        {R"({"accountId":"a1","email":"a@x.org","role":"member","wrapPublicJwk":null})",
         R"({"accountId":"a1","email":"a@x.org","role":"member"})"},
        {R"({"extra":[1],"role":"owner","email":"","accountId":"a1","wrapPublicJwk":)" + jwk() + "}",
         R"({"accountId":"a1","email":"","role":"owner","wrapPublicJwk":)" + jwk() + "}"},
    };
    for (const auto& [read, written] : cases) {
        const SharedBrainMemberView member = SharedBrainMemberView::fromJSON(JSONValue::parse(read));
        EXPECT_EQ(toJSONText(member.toJSON()), written) << read;
        // Reading the written text has to give an equal member, so nothing the type keeps may get
        // lost in writing.
        EXPECT_EQ(SharedBrainMemberView::fromJSON(member.toJSON()), member) << read;
    }
}

// Tells three failures apart: a missing key, a null where a text is required, and a value of the
// wrong type. wrapPublicJwk may be missing or null, but a string or an array in its place is
// refused and not taken as absent.
TEST(SharedBrainMemberView, RefusesMissingTextsAndKeysThatAreNotObjects) {
    const std::vector<std::pair<std::string, Kind>> cases = {
        {R"({"accountId":"a1","email":"a@x.org"})", Kind::keyNotFound},
        {R"({"accountId":"a1","email":null,"role":"member"})", Kind::valueNotFound},
        {R"({"accountId":7,"email":"a@x.org","role":"member"})", Kind::typeMismatch},
        {R"({"accountId":"a1","email":"a@x.org","role":"member","wrapPublicJwk":"key"})", Kind::typeMismatch},
        {R"({"accountId":"a1","email":"a@x.org","role":"member","wrapPublicJwk":[]})", Kind::typeMismatch},
        {R"(["a1","a@x.org","member"])", Kind::typeMismatch},
    };
    for (const auto& [text, kind] : cases) {
        EXPECT_EQ(decodeErrorOf([&] { (void)SharedBrainMemberView::fromJSON(JSONValue::parse(text)); }), kind) << text;
    }
}

// The first row is ready, and each other row spoils one condition: a non-empty account id, a key,
// and a status of exactly "accepted". "Accepted" with a capital doesn't count.
TEST(SharedBrainInviteView, IsReadyOnlyWhenAcceptedByAnAccountWithAKey) {
    // Begins with a comma so that it can follow the last member of a text, just before the closing
    // brace.
    const std::string key = R"(,"wrapPublicJwk":)" + jwk();
    const std::vector<std::pair<std::string, bool>> cases = {
        {R"({"email":"b@x.org","status":"accepted","accountId":"b1")" + key + "}", true},
        {R"({"email":"b@x.org","status":"accepted","accountId":"")" + key + "}", false},
        {R"({"email":"b@x.org","status":"accepted")" + key + "}", false},
        {R"({"email":"b@x.org","status":"accepted","accountId":"b1"})", false},
        {R"({"email":"b@x.org","status":"accepted","accountId":"b1","wrapPublicJwk":null})", false},
        {R"({"email":"b@x.org","status":"Accepted","accountId":"b1")" + key + "}", false},
        {R"({"email":"b@x.org","status":"pending","accountId":"b1")" + key + "}", false},
    };
    for (const auto& [text, ready] : cases)
        EXPECT_EQ(SharedBrainInviteView::fromJSON(JSONValue::parse(text)).ready(), ready) << text;
}

// Email and status have to be there. The account id and the key may be left out, but one of the
// wrong type fails the whole record instead of passing for an invitation that isn't ready.
TEST(SharedBrainInviteView, RefusesMissingTextsAndMistypedOptionals) {
    const std::vector<std::pair<std::string, Kind>> cases = {
        {R"({"email":"b@x.org"})", Kind::keyNotFound},
        {R"({"status":"accepted"})", Kind::keyNotFound},
        {R"({"email":"b@x.org","status":true})", Kind::typeMismatch},
        {R"({"email":"b@x.org","status":"accepted","accountId":12})", Kind::typeMismatch},
        {R"({"email":"b@x.org","status":"accepted","wrapPublicJwk":"not a key"})", Kind::typeMismatch},
    };
    for (const auto& [text, kind] : cases) {
        EXPECT_EQ(decodeErrorOf([&] { (void)SharedBrainInviteView::fromJSON(JSONValue::parse(text)); }), kind) << text;
    }
}

TEST(PendingSharedBrainInvite, ReadsEveryFieldAndIsAcceptedOnlyByThatExactStatus) {
    // The unknown key is skipped, and the half in invitedAt has to survive, so the time can't be
    // cut to a whole number.
    const PendingSharedBrainInvite invite = PendingSharedBrainInvite::fromJSON(JSONValue::parse(
        R"({"brainId":"s1","name":"Garden","color":"#336699","emoji":"🌱","token":"t","invitedAt":1700000000000.5,"ignored":1})"));
    EXPECT_EQ(invite, (PendingSharedBrainInvite{.brainId = "s1",
                                                .name = "Garden",
                                                .color = "#336699",
                                                .emoji = "🌱",
                                                .token = "t",
                                                .invitedAt = 1700000000000.5,
                                                .status = std::nullopt}));
    EXPECT_EQ(invite.id(), "s1");
    EXPECT_FALSE(invite.accepted());

    PendingSharedBrainInvite copy = invite;
    for (const auto& [status, accepted] : std::vector<std::pair<std::string, bool>>{
             {"accepted", true}, {"Accepted", false}, {"", false}, {"declined", false}}) {
        copy.status = status;
        EXPECT_EQ(copy.accepted(), accepted) << status;
        // Each status set here, even the empty one, makes the copy differ from the original, which
        // has none: equality includes the status, and empty is not the same as absent.
        EXPECT_NE(copy, invite);
    }
}

TEST(PendingSharedBrainInvite, RefusesMissingOrMistypedFields) {
    // Has no braces, so that a row can add one mistyped optional member and close the object
    // itself.
    const std::string good = R"("brainId":"s1","name":"n","color":"c","token":"t","invitedAt":1)";
    // The first two rows lack invitedAt and token in turn. Neither "1" nor true passes for a
    // number.
    const std::vector<std::pair<std::string, Kind>> cases = {
        {R"({"brainId":"s1","name":"n","color":"c","token":"t"})", Kind::keyNotFound},
        {R"({"brainId":"s1","name":"n","color":"c","invitedAt":1})", Kind::keyNotFound},
        {R"({"brainId":"s1","name":"n","color":"c","token":"t","invitedAt":"1"})", Kind::typeMismatch},
        {R"({"brainId":"s1","name":"n","color":"c","token":"t","invitedAt":true})", Kind::typeMismatch},
        {"{" + good + R"(,"emoji":3})", Kind::typeMismatch},
        {"{" + good + R"(,"status":false})", Kind::typeMismatch},
    };
    for (const auto& [text, kind] : cases) {
        EXPECT_EQ(decodeErrorOf([&] { (void)PendingSharedBrainInvite::fromJSON(JSONValue::parse(text)); }), kind)
            << text;
    }
}

TEST(SharedBrainInviteError, CarriesItsSentenceAndComparesIdsInOrder) {
    using E = SharedBrainInviteError;
    const std::vector<std::pair<E, std::string>> cases = {
        {E::filesMissing({"att-1"}), "A file in this brain can't be opened here. Open Vevu on the web to finish."},
        {E::needsWebOnce(), "Open Vevu on the web once to set up sharing for this account, then accept here."},
        {E::behind(), "That brain changed while it was being updated. Vevu will try again."},
        {E::busy(), "Another of your devices is adding them. Vevu will check again."},
    };
    for (const auto& [error, sentence] : cases) EXPECT_EQ(error.errorDescription(), sentence);

    // The same ids in another order make unequal errors that read the same, so a test comparing
    // whole errors has to list the ids in the order they come.
    const E ab = E::filesMissing({"att-a", "att-b"});
    const E ba = E::filesMissing({"att-b", "att-a"});
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab.errorDescription(), ba.errorDescription());
    EXPECT_EQ(ab, E::filesMissing({"att-a", "att-b"}));
    EXPECT_NE(ab, E::filesMissing({"att-a"}));
    EXPECT_NE(E::behind(), E::busy());
    EXPECT_EQ(E::busy(), E::busy());
    // The sentence never names the files.
    EXPECT_EQ(std::string(ab.what()).find("att-"), std::string::npos);

    // Sends the error through a real throw and catch, which has to keep its kind.
    const auto thrown = fixtures::errorOf<E>([] { throw E::behind(); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->kind(), E::Kind::behind);
}

}  // namespace
}  // namespace vevu
