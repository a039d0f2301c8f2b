/*
 * Checks how the service's answers about shared brains are read: a single view, its snapshot, and
 * the list that holds views and pending invitations. Strictness differs by level. A view fails on
 * a bad required or optional field but forgives its lenient ones, a snapshot replaces unusable
 * revision, epoch and paged values with defaults, and a list fails with any bad view yet skips bad
 * invitations. The last test covers `openInvites`, which reduces the invitations to those still
 * worth showing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SharedFixtures.hpp"
#include "shared/SharedBrainList.hpp"
#include "shared/SharedBrainSnapshot.hpp"
#include "shared/SharedBrainView.hpp"

namespace vevu {
namespace {

using fixtures::decodeErrorOf;
using Kind = JSONDecodeError::Kind;

// The required fields of a view, then whatever `more` adds.
std::string viewText(const std::string& more = "", const std::string& id = "s1") {
    // `more` lands just before the closing brace and must begin with a comma. It may name a field
    // already present, in which case the later value counts; the failure cases use this to spoil
    // keyEpoch and updatedAt.
    return R"({"id":")" + id +
           R"(","token":"tok","name":"Garden","color":"#336699","updatedAt":17,)"
           R"("keyEpoch":3,"role":"member")" +
           more + "}";
}

// Passing an empty `extra` leaves out the email, which makes the member unreadable.
std::string member(const std::string& account, const std::string& extra = R"(,"email":"m@x.org")") {
    return R"({"accountId":")" + account + R"(","role":"member")" + extra + "}";
}

TEST(SharedBrainView, LenientFieldsTakeTheirDefaults) {
    const SharedBrainView view = SharedBrainView::fromJSON(JSONValue::parse(viewText()));
    // A missing owner id reads as empty text, whereas emoji, wrap and snapshot stay absent. None
    // of the fields appended by other tests is needed for a view to read.
    EXPECT_EQ(view.ownerId, "");
    EXPECT_TRUE(view.members.empty());
    EXPECT_TRUE(view.invites.empty());
    EXPECT_FALSE(view.unread);
    EXPECT_EQ(view.emoji, std::nullopt);
    EXPECT_EQ(view.wrap, std::nullopt);
    EXPECT_EQ(view.snapshot, std::nullopt);
    EXPECT_EQ(view.keyEpoch, 3);
    EXPECT_EQ(view.updatedAt, 17);

    // Wrong types cost only the field.
    const SharedBrainView mistyped = SharedBrainView::fromJSON(
        JSONValue::parse(viewText(R"(,"ownerId":5,"members":{"a":1},"invites":"none","unread":"yes")")));
    EXPECT_EQ(mistyped, view);
}

TEST(SharedBrainView, MembersAndInvitesSkipOnlyTheElementsThatFail) {
    // Of five members, m2 has no email and the last two are not objects, leaving m1 and m3 in
    // their order. Of four invitations, j has no status and the third is an array. The one for i
    // has no accountId and is still kept, so that field is optional.
    const SharedBrainView view = SharedBrainView::fromJSON(JSONValue::parse(viewText(
        R"(,"ownerId":"o1","unread":true,"members":[)" + member("m1") + "," + member("m2", "") + "," + member("m3") +
        R"(,7,null],"invites":[{"email":"i@x.org","status":"sent"},{"email":"j@x.org"},[],)"
        R"({"email":"k@x.org","status":"accepted","accountId":"k1"}])")));
    ASSERT_EQ(view.members.size(), 2u);
    EXPECT_EQ(view.members[0].accountId, "m1");
    EXPECT_EQ(view.members[1].accountId, "m3");
    ASSERT_EQ(view.invites.size(), 2u);
    EXPECT_EQ(view.invites[0].email, "i@x.org");
    EXPECT_EQ(view.invites[1].accountId, "k1");
    EXPECT_EQ(view.ownerId, "o1");
    EXPECT_TRUE(view.unread);
}

TEST(SharedBrainView, RequiredAndOptionalFieldsFailTheView) {
    // A fraction and 1e19, which lies beyond the signed 64-bit range of about 9.2e18, are
    // corrupted data, while "3" in quotes is a wrong type. Errors inside a nested value surface as
    // the view's own: a wrap holding just `v` reports a missing key.
    const std::vector<std::pair<std::string, Kind>> cases = {
        {R"({"token":"tok","name":"n","color":"c","updatedAt":1,"keyEpoch":1,"role":"member"})", Kind::keyNotFound},
        {viewText(R"(,"keyEpoch":null)"), Kind::valueNotFound},
        {viewText(R"(,"keyEpoch":2.5)"), Kind::dataCorrupted},
        {viewText(R"(,"keyEpoch":1e19)"), Kind::dataCorrupted},
        {viewText(R"(,"keyEpoch":"3")"), Kind::typeMismatch},
        {viewText(R"(,"updatedAt":"17")"), Kind::typeMismatch},
        {viewText(R"(,"emoji":1)"), Kind::typeMismatch},
        {viewText(R"(,"wrap":"wrapped")"), Kind::typeMismatch},
        {viewText(R"(,"wrap":{"v":1})"), Kind::keyNotFound},
        {viewText(R"(,"snapshot":[])"), Kind::typeMismatch},
        {viewText(R"(,"snapshot":"rows")"), Kind::typeMismatch},
    };
    for (const auto& [text, kind] : cases) {
        EXPECT_EQ(decodeErrorOf([&] { (void)SharedBrainView::fromJSON(JSONValue::parse(text)); }), kind) << text;
    }
    // Null on an optional field is absence.
    EXPECT_NO_THROW(
        (void)SharedBrainView::fromJSON(JSONValue::parse(viewText(R"(,"emoji":null,"wrap":null,"snapshot":null)"))));
}

TEST(SharedBrainView, ReadsItsWrapAndSnapshot) {
    // The snapshot text is a plain rows object carrying a revision, which is why one note can be
    // read from it as well as revision 7.
    const SharedBrainView view = SharedBrainView::fromJSON(JSONValue::parse(
        viewText(R"(,"emoji":"🌱","wrap":)" + fixtures::wrapText() + R"(,"snapshot":)" + fixtures::sharedRowsText())));
    ASSERT_TRUE(view.wrap);
    EXPECT_EQ(view.wrap->alg, "ecdh-p256+aes-gcm");
    ASSERT_TRUE(view.snapshot);
    EXPECT_EQ(view.snapshot->revision, 7);
    EXPECT_EQ(view.snapshot->rows.notes.size(), 1u);
    EXPECT_EQ(view.emoji, "🌱");
}

TEST(SharedBrainSnapshot, IsOneFlatObjectReadTwice) {
    // Revision, epoch and flag sit beside the rows in the same object, with no nested key for the
    // rows. The object is read once for the three values and once more as rows.
    const SharedBrainSnapshot snapshot = SharedBrainSnapshot::fromJSON(JSONValue::parse(
        R"({"revision":12,"keyEpoch":4,"paged":true,"brains":[{"id":"b1","name":"B","createdAt":1}]})"));
    EXPECT_EQ(snapshot.revision, 12);
    EXPECT_EQ(snapshot.keyEpoch, 4);
    EXPECT_TRUE(snapshot.paged);
    // The rows take the revision as theirs and keep the other two keys.
    EXPECT_EQ(snapshot.rows.revision, 12);
    ASSERT_EQ(snapshot.rows.brains.size(), 1u);
    // The rows have no fields of their own for these two keys, so they land in `extras`, with
    // their JSON values unchanged.
    ASSERT_NE(snapshot.rows.extras.find("keyEpoch"), nullptr);
    ASSERT_NE(snapshot.rows.extras.find("paged"), nullptr);
    EXPECT_EQ(*snapshot.rows.extras.find("keyEpoch"), JSONValue(4));
    EXPECT_EQ(*snapshot.rows.extras.find("paged"), JSONValue(true));
}

TEST(SharedBrainSnapshot, UnusableNumbersAndFlagsTakeTheirDefaults) {
    struct Case {
        std::string text;
        std::int64_t revision;
        std::optional<std::int64_t> keyEpoch;
        bool paged;
    };
    // 7.9 is not cut down to 7: a number that is not whole counts as unusable and gives 0, or no
    // epoch. 12.0 and 1e2 are whole whatever their spelling and read as 12 and 100. There is no
    // check on sign, so -3 passes. An epoch of 0 is a value and stays distinct from an absent one.
    // The same flaws in a view's own keyEpoch would fail that view.
    const std::vector<Case> cases = {
        {R"({})", 0, std::nullopt, false},
        {R"({"revision":null,"keyEpoch":null,"paged":null})", 0, std::nullopt, false},
        {R"({"revision":"12","keyEpoch":"4","paged":"true"})", 0, std::nullopt, false},
        {R"({"revision":7.9,"keyEpoch":2.5,"paged":1})", 0, std::nullopt, false},
        {R"({"revision":1e19,"keyEpoch":-1e19})", 0, std::nullopt, false},
        {R"({"revision":-3,"keyEpoch":0,"paged":false})", -3, 0, false},
        {R"({"revision":12.0,"keyEpoch":1e2,"paged":true})", 12, 100, true},
    };
    for (const Case& c : cases) {
        const SharedBrainSnapshot snapshot = SharedBrainSnapshot::fromJSON(JSONValue::parse(c.text));
        EXPECT_EQ(snapshot.revision, c.revision) << c.text;
        EXPECT_EQ(snapshot.keyEpoch, c.keyEpoch) << c.text;
        EXPECT_EQ(snapshot.paged, c.paged) << c.text;
    }
}

TEST(SharedBrainList, OneBadViewFailsTheListWhileBadInvitesAreSkipped) {
    const std::string invite = R"({"brainId":"x","name":"n","color":"c","token":"t","invitedAt":1})";
    // Two of the four invitations are unreadable and are skipped. The two good ones are identical,
    // and both are kept, since repeats are dropped later by `openInvites`.
    const SharedBrainList list =
        SharedBrainList::fromJSON(JSONValue::parse(R"({"brains":[)" + viewText() + R"(],"pendingInvites":[)" + invite +
                                                   R"(,{"brainId":"y"},"z",)" + invite + "]}"));
    EXPECT_EQ(list.brains.size(), 1u);
    EXPECT_EQ(list.pendingInvites.size(), 2u);

    EXPECT_TRUE(SharedBrainList::fromJSON(JSONValue::parse(R"({"brains":[]})")).pendingInvites.empty());
    EXPECT_TRUE(SharedBrainList::fromJSON(JSONValue::parse(R"({"brains":[],"pendingInvites":{"x":1}})"))
                    .pendingInvites.empty());

    // The brains list is required and has no leniency: the good first view does not save a list
    // whose second one holds only an id. A snapshot or wrap of the wrong type likewise fails
    // everything around it.
    const std::vector<std::pair<std::string, Kind>> cases = {
        {R"({"pendingInvites":[]})", Kind::keyNotFound},
        {R"({"brains":null})", Kind::valueNotFound},
        {R"({"brains":{}})", Kind::typeMismatch},
        {R"({"brains":[)" + viewText() + R"(,{"id":"s2"}]})", Kind::keyNotFound},
        {R"({"brains":[)" + viewText(R"(,"snapshot":true)") + "]}", Kind::typeMismatch},
        {R"({"brains":[)" + viewText(R"(,"wrap":[])") + "]}", Kind::typeMismatch},
    };
    for (const auto& [text, kind] : cases) {
        EXPECT_EQ(decodeErrorOf([&] { (void)SharedBrainList::fromJSON(JSONValue::parse(text)); }), kind) << text;
    }
}

TEST(SharedBrainList, OpenInvitesLeaveOutListedBrainsAndRepeats) {
    const auto invite = [](std::string brainId, std::string token) {
        return PendingSharedBrainInvite{
            .brainId = std::move(brainId), .name = "n", .color = "c", .token = std::move(token)};
    };
    SharedBrainList list;
    // Makes "y" a brain the account already has, so the invitation to it should not be offered.
    list.brains.push_back(SharedBrainView::fromJSON(JSONValue::parse(viewText("", "y"))));
    // Six invitations shrink to three. The second for "x" repeats the first, "y" is already
    // listed, and the last spells é as e plus a combining accent, which counts as the same id as
    // the composed form. The earliest of each group is kept, in the original order.
    list.pendingInvites = {invite("x", "first"), invite("y", "listed"),           invite("x", "second"),
                           invite("z", "z"),     invite("caf\u00e9", "composed"), invite("cafe\u0301", "decomposed")};
    const std::vector<PendingSharedBrainInvite> open = list.openInvites();
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0].token, "first");
    EXPECT_EQ(open[1].token, "z");
    EXPECT_EQ(open[2].token, "composed");  // the same brain id in another normalisation repeats it

    EXPECT_TRUE(SharedBrainList{}.openInvites().empty());
}

}  // namespace
}  // namespace vevu
