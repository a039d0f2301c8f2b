// Shared brains and invitations in the window sidebar: the invitation's
// two forms and busy buttons, the markers after a shared brain's name, its
// mark and count; and an invitation declined through the real fake service.
#include <QApplication>
#include <QTest>

#include "SidebarTestsFixture.hpp"
#include "Vevu/model/SharedBrainModelFixture.hpp"
#include "Vevu/shell/account/PanelButton.hpp"
#include "kit/ReduceMotion.hpp"
#include "kit/TextLabel.hpp"
#include "kit/WidgetAppearance.hpp"
#include "support/BrainFixtures.hpp"

namespace vevu {
namespace {

using Kind = WindowSection::Kind;
using MarkerKind = SidebarMarker::Kind;

// Feeds invitations and shared brains into the model and checks the sidebar rows made from them:
// their order, markers, marks, counts and buttons. The first tests set plain records and read the
// rows back after settle(), without a service. The last two sign members in to the fake service
// and click a row's button, so the answer travels from the row through the model and comes back as
// a changed list or an error. Rows are found by keys such as "invite:s1" and "shared:s1", made
// from the brain's id.
[[nodiscard]] PendingSharedBrainInvite invitation(std::string brainId, std::optional<std::string> status = {}) {
    PendingSharedBrainInvite invite;
    invite.brainId = brainId;
    invite.name = "Brain " + brainId;
    invite.color = "#336699";
    invite.token = "inv-" + brainId;
    invite.status = std::move(status);
    return invite;
}

// Holds no brains of its own, so a test that needs a root has to add it. Notes get ids from a
// running number, such as "s1-n0" and "s1-n1" for two notes.
[[nodiscard]] SharedBrainContents sharedBrain(std::string id, std::string name, std::size_t notes = 0) {
    SharedBrainContents shared;
    shared.id = std::move(id);
    shared.name = std::move(name);
    shared.color = "#AA3355";
    shared.emoji = "🌱";
    for (std::size_t i = 0; i < notes; ++i) {
        shared.notes.push_back(fixtures::noteIn(shared.id + "-n" + std::to_string(i), "brain-" + shared.id));
    }
    return shared;
}

using SharedBrainsSidebarTest = fixtures::SidebarTest;

TEST_F(SharedBrainsSidebarTest, AnInvitationShowsItsButtonsUntilItIsAccepted) {
    // The comparison with "accepted" is exact: the capitalised form, like a missing status, still
    // counts as an open invitation and keeps its buttons.
    const struct {
        std::optional<std::string> status;
        const char* sentence;
        bool buttons;
    } cases[] = {
        {std::nullopt, SharedInviteRow::invitedText, true},
        {"pending", SharedInviteRow::invitedText, true},
        {"Accepted", SharedInviteRow::invitedText, true},
        {"accepted", SharedInviteRow::acceptedText, false},
    };
    for (const auto& [status, sentence, buttons] : cases) {
        // Each round replaces the whole list under the same id, so the row is looked up again
        // after settling.
        model->sharedInvites.set({invitation("s1", status)});
        settle();
        SharedInviteRow& row = invite("s1");
        EXPECT_EQ(row.sentence().text(), QString::fromUtf8(sentence)) << status.value_or("none");
        EXPECT_EQ(row.showsButtons(), buttons) << status.value_or("none");
        EXPECT_EQ(rowOf("invite:s1").selection, std::nullopt) << "an invitation selects nothing";
    }
}

TEST_F(SharedBrainsSidebarTest, OnlyTheBusyInvitationsButtonsAreDisabled) {
    model->sharedInvites.set({invitation("s1"), invitation("s2")});
    // Busy invitations are named by their brain's id and not by their token.
    model->sharedInviteBusy.set({"s1"});
    settle();
    EXPECT_FALSE(invite("s1").acceptButton().isEnabled());
    EXPECT_FALSE(invite("s1").declineButton().isEnabled());
    EXPECT_TRUE(invite("s2").acceptButton().isEnabled());
    EXPECT_TRUE(invite("s2").declineButton().isEnabled());

    // Clearing the set is enough to bring the buttons back; the invitation itself is untouched.
    model->sharedInviteBusy.set({});
    settle();
    EXPECT_TRUE(invite("s1").acceptButton().isEnabled());
}

TEST_F(SharedBrainsSidebarTest, ALockedBrainShowsLockThenPendingNoteThenUnreadDotAfterItsName) {
    // Three notes, a lock and unread changes at once, so the order of the markers can be seen in a
    // single row.
    SharedBrainContents team = sharedBrain("s1", "Team", 3);
    team.locked = true;
    team.unread = true;
    model->sharedInvites.set({invitation("s9")});
    model->sharedBrains.set({team});
    // The note is keyed by the shared brain's id, and having one is what adds the pendingSharing
    // marker.
    model->sharedBrainNotes.set({{"s1", "Another device is adding the members who accepted."}});
    settle();
    EXPECT_EQ(rowKeys()[2], "header:shared");
    EXPECT_EQ(rowKeys()[3], "invite:s9") << "invitations before shared brains";
    EXPECT_EQ(rowKeys()[4], "shared:s1");
    const SidebarItemRow& row = item("shared:s1");
    std::vector<MarkerKind> kinds;
    for (const SidebarMarker& marker : row.row().markers) kinds.push_back(marker.kind);
    EXPECT_EQ(kinds, (std::vector<MarkerKind>{MarkerKind::locked, MarkerKind::pendingSharing, MarkerKind::unread}));
    // The name is read out in the order shown: the brain's name, a text for each marker and the
    // count last. The pending note is put in word for word, so its full stop stays in front of the
    // comma.
    EXPECT_EQ(row.accessibleFacts().name,
              QStringLiteral("Team, Locked, Another device is adding the members who accepted., New from others, 3"));
    EXPECT_EQ(row.row().badge, 3u) << "the notes it holds";
    EXPECT_EQ(row.row().selection, WindowSection::of(Kind::shared, "s1"));
}

// Both brains are unread, so the missing marker on the first comes from its being open and not
// from its data.
TEST_F(SharedBrainsSidebarTest, TheUnreadDotIsHiddenForTheSharedBrainOpenInTheWindow) {
    SharedBrainContents team = sharedBrain("s1", "Team");
    team.unread = true;
    SharedBrainContents garden = sharedBrain("s2", "Garden");
    garden.unread = true;
    model->sharedBrains.set({team, garden});
    model->setOpenSharedBrainId("s1");
    settle();
    EXPECT_TRUE(item("shared:s1").row().markers.empty());
    ASSERT_EQ(item("shared:s2").row().markers.size(), 1u);
    EXPECT_EQ(item("shared:s2").row().markers[0].kind, MarkerKind::unread);

    // A click on a shared brain's row makes it the window's section.
    QTest::mouseClick(&item("shared:s2"), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->windowSection.get(), WindowSection::of(Kind::shared, "s2"));
}

// Without a root there is no brain record to draw, so the row's mark is a brain made from the
// shared one: its id, colour and emoji, with no parent.
TEST_F(SharedBrainsSidebarTest, ABrainWithoutItsRootIsMarkedInItsOwnColourAndEmoji) {
    SharedBrainContents rootless = sharedBrain("s1", "Rootless");
    SharedBrainContents rooted = sharedBrain("s2", "Rooted");
    Brain root = fixtures::brainNamed("brain-root", "Root", std::nullopt, "s2");
    root.color = "#112233";
    rooted.brains = {root};
    model->sharedBrains.set({rootless, rooted});
    settle();
    const std::optional<Brain>& own = item("shared:s1").row().mark;
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->id, "s1");
    EXPECT_EQ(own->color, "#AA3355");
    EXPECT_EQ(own->emoji, "🌱");
    EXPECT_EQ(own->parentId, std::nullopt);
    if (rooted.rootBrainId() == std::optional<std::string>("brain-root")) {
        // The root's #112233 has to win over the #AA3355 that sharedBrain() gives the shared brain
        // itself.
        EXPECT_EQ(item("shared:s2").row().mark->color, "#112233") << "the root brain's own mark";
    }
}

// Models signed in to the fake service, in the light appearance.
class SharedInviteServiceTest : public fixtures::SharedBrainModelTest {
protected:
    // Palette and reduced motion are settings of the whole process, so they are set here and not
    // taken over from whatever ran before.
    void SetUp() override {
        fixtures::SharedBrainModelTest::SetUp();
        QApplication::setPalette(appearancePalette(Appearance::light));
        ReduceMotion::setOn(false);
    }
};

TEST_F(SharedInviteServiceTest, DecliningDisablesTheButtonsAtOnceAndTheInvitationLeavesOnceTheServiceAnswers) {
    // Two accounts are needed because the one who declines must not be the owner: Ben owns the
    // brain and Ana is invited.
    fixtures::SharedMember ana = member("ana@example.test");
    fixtures::SharedMember ben = member("ben@example.test");
    // The brain as the service knows it. The invitation's token "inv-s1" equals the one
    // invitation("s1") makes, so Ana's local record and the service speak of the same invitation.
    const JSONValue view = JSONObjectBuilder(8)
                               .add("id", "s1")
                               .add("token", "token-s1")
                               .add("name", "Brain s1")
                               .add("color", "#336699")
                               .add("updatedAt", 1)
                               .add("keyEpoch", 1)
                               .add("ownerId", ben.account.accountId)
                               .add("invites", JSONArray{JSONObjectBuilder(3)
                                                             .add("email", "ana@example.test")
                                                             .add("status", "pending")
                                                             .add("token", "inv-s1")
                                                             .build()})
                               .build();
    // Places the brain on the fake service directly, with Ben as its owner, so no model has to
    // create and share it first.
    fake().control("PUT", controlPath("s1"),
                   JSONObjectBuilder(2)
                       .add("view", view)
                       .add("access", JSONObjectBuilder(1)
                                          .add(ben.account.accountId, JSONObjectBuilder(1).add("role", "owner").build())
                                          .build())
                       .build());
    ana.model->sharedInvites.set({invitation("s1")});
    WindowSidebar sidebar(*ana.model);
    sidebar.resize(260, 900);
    sidebar.show();
    fixtures::settleModel(ana.parts->rt);
    // The cast to a reference throws if the row is absent or of another type, so the clicks below
    // have a real row.
    auto& row = dynamic_cast<SharedInviteRow&>(*sidebar.list().widgetFor("invite:s1"));
    // Marks the place in the service's request log, so that the later check sees the requests made
    // after it.
    const std::uint64_t before = lastRequest();

    QTest::mouseClick(&row.declineButton(), Qt::LeftButton);
    // Checked straight after the click with no loop run between, so the buttons must be disabled
    // within the click itself. That keeps a second click from sending another answer.
    EXPECT_FALSE(row.declineButton().isEnabled()) << "before the model's next turn";
    EXPECT_FALSE(row.acceptButton().isEnabled());
    ASSERT_TRUE(
        ana.parts->rt.main.runUntil([&] { return ana.model->sharedInvites->empty(); }, std::chrono::seconds(20)));
    fixtures::settleModel(ana.parts->rt);
    // The whole list is compared: declining costs exactly one request, with no other traffic
    // beside it.
    EXPECT_EQ(requestLines(before), (std::vector<std::string>{"POST /v1/shared-brains/decline"}));
    EXPECT_EQ(sidebar.list().widgetFor("invite:s1"), nullptr);
    // The busy mark has to go together with the invitation, or the id would stay marked after the
    // row has left.
    EXPECT_TRUE(ana.model->sharedInviteBusy->empty());
    EXPECT_EQ(ana.model->errorMessage.get(), std::nullopt);
}

TEST_F(SharedInviteServiceTest, AFailedAcceptKeepsTheInvitationWithItsButtonsEnabledAgain) {
    fixtures::SharedMember ana = member("ana@example.test");
    // The default configuration makes accepting fail with the wrap key message expected below.
    ana.model->vaultConfig.set(VaultConfigV2{});  // no key to take part in sharing yet
    ana.model->sharedInvites.set({invitation("s1")});
    WindowSidebar sidebar(*ana.model);
    sidebar.resize(260, 900);
    sidebar.show();
    fixtures::settleModel(ana.parts->rt);
    auto* row = dynamic_cast<SharedInviteRow*>(sidebar.list().widgetFor("invite:s1"));
    ASSERT_NE(row, nullptr);

    QTest::mouseClick(&row->acceptButton(), Qt::LeftButton);
    // The error message is the sign that the attempt has ended; settling afterwards lets the
    // sidebar take in the result.
    ASSERT_TRUE(
        ana.parts->rt.main.runUntil([&] { return ana.model->errorMessage->has_value(); }, std::chrono::seconds(20)));
    fixtures::settleModel(ana.parts->rt);
    EXPECT_EQ(ana.model->errorMessage.get(), std::string(AppModel::acceptNeedsWrapKeyText));
    // Fetched again because the list may have replaced the row's widget while the attempt ran.
    row = dynamic_cast<SharedInviteRow*>(sidebar.list().widgetFor("invite:s1"));
    ASSERT_NE(row, nullptr) << "the invitation stays";
    EXPECT_TRUE(row->acceptButton().isEnabled());
    EXPECT_TRUE(row->declineButton().isEnabled());
}

}  // namespace
}  // namespace vevu
