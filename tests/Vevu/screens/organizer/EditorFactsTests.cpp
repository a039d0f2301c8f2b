// What the brain and tag editors show for each kind of brain or tag and for
// each typed name, derived without widgets.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Vevu/screens/organizer/BrainEditorFacts.hpp"
#include "Vevu/screens/organizer/TagEditorFacts.hpp"

namespace vevu {
namespace {

// Checks the plain values that the brain and tag editors are built from, without opening a sheet.
// sourceFor assembles the input for a brain, brainEditorFacts turns it into titles, footers, flags
// and a height, and the tests compare the fields which that kind of brain decides. Typed tag names
// run through tagNameFacts as a table of typed and stored forms, and whole tags go through
// tagEditorFacts. The tests share only constants and builders, so they do not depend on each
// other's order.
constexpr const char* host = "vevu.example";

// The fifth argument is the parent, so this brain sits at the top level. It has no sharedId; a
// test that needs a shared brain sets one on the result.
Brain personalBrain(std::string id, std::string name) {
    return Brain::personal(std::move(id), std::move(name), "#2A9D8F", std::nullopt, std::nullopt, 0);
}

// The defaults describe a signed-in user whose default brain is the inbox. A null brain stands for
// one that is still to be made. Since inboxId is fixed, a brain counts as the inbox only when its
// id is "brain-inbox".
BrainEditorSource sourceFor(std::optional<Brain> brain, bool signedIn = true, std::string defaultId = "brain-inbox") {
    return BrainEditorSource{.brain = std::move(brain),
                             .inboxId = "brain-inbox",
                             .defaultBrainId = std::move(defaultId),
                             .signedIn = signedIn,
                             .webHost = host};
}

TEST(BrainEditorFactsTest, ANewBrainHasOnlyTheEditableSections) {
    const BrainEditorFacts facts = brainEditorFacts(sourceFor(std::nullopt));
    EXPECT_EQ(facts.nameHeader, QStringLiteral("New brain"));
    EXPECT_TRUE(facts.showsParentPicker);
    // The source is signed in here, so sharing is absent because there is no stored brain yet, not
    // because of the account.
    EXPECT_FALSE(facts.showsSharing);
    EXPECT_FALSE(facts.showsActions);
    EXPECT_EQ(facts.cancelTitle, QStringLiteral("Cancel"));
    EXPECT_TRUE(facts.canSave);
    EXPECT_EQ(facts.height, 640);
}

TEST(BrainEditorFactsTest, AnOwnBrainSharesMakesDefaultAndRemoves) {
    const BrainEditorFacts facts = brainEditorFacts(sourceFor(personalBrain("brain-work", "Work")));
    EXPECT_EQ(facts.nameHeader, QStringLiteral("Name"));
    EXPECT_TRUE(facts.showsSharing);
    EXPECT_EQ(facts.sharingTitle, QStringLiteral("Share on vevu.example"));
    EXPECT_EQ(facts.sharingHint, QStringLiteral("Opens vevu.example in your browser"));
    EXPECT_EQ(facts.sharingFooter, QStringLiteral("Share Work with another Vevuer on vevu.example."));
    EXPECT_TRUE(facts.showsActions);
    EXPECT_EQ(facts.defaultTitle, QStringLiteral("Make Default"));
    EXPECT_TRUE(facts.defaultEnabled);
    EXPECT_TRUE(facts.showsRemove);
}

TEST(BrainEditorFactsTest, TheDefaultBrainSaysSoAndCannotBeMadeDefaultAgain) {
    // The third argument makes defaultId equal to the brain's own id, and that match is what turns
    // isDefault on.
    const BrainEditorFacts facts = brainEditorFacts(sourceFor(personalBrain("brain-work", "Work"), true, "brain-work"));
    EXPECT_TRUE(facts.isDefault);
    EXPECT_EQ(facts.defaultTitle, QStringLiteral("Default for new vevus"));
    EXPECT_FALSE(facts.defaultEnabled);
}

TEST(BrainEditorFactsTest, TheInboxStaysAtTheRootAndIsNeitherRemovedNorShared) {
    const BrainEditorFacts facts = brainEditorFacts(sourceFor(personalBrain("brain-inbox", "Inbox")));
    EXPECT_TRUE(facts.inbox);
    EXPECT_FALSE(facts.showsParentPicker);
    EXPECT_FALSE(facts.showsSharing);
    EXPECT_TRUE(facts.showsActions);
    EXPECT_FALSE(facts.showsRemove);
    // With no other default, the inbox is the default.
    EXPECT_FALSE(facts.defaultEnabled);
}

TEST(BrainEditorFactsTest, ASharedBrainIsReadOnlyWithItsSharingLink) {
    Brain family = personalBrain("brain-family", "Family");
    // Setting sharedId is the only difference from an own brain, so it alone switches the editor
    // to its read-only form.
    family.sharedId = "share-family";
    const BrainEditorFacts facts = brainEditorFacts(sourceFor(family));
    EXPECT_TRUE(facts.shared);
    EXPECT_EQ(facts.sharedFooter,
              QStringLiteral("Shared brains stay with the people on them. Edit this one on vevu.example."));
    EXPECT_TRUE(facts.showsSharing);
    EXPECT_EQ(facts.sharingTitle, QStringLiteral("Sharing on vevu.example"));
    EXPECT_EQ(facts.sharingFooter, QStringLiteral("Vevus in this brain are visible to everyone on it. Invite, "
                                                  "remove, unshare or leave on vevu.example."));
    EXPECT_FALSE(facts.showsActions);
    EXPECT_FALSE(facts.showsRemove);
    EXPECT_EQ(facts.cancelTitle, QStringLiteral("Done"));
    EXPECT_FALSE(facts.canSave);
    EXPECT_EQ(facts.height, 320);
}

TEST(BrainEditorFactsTest, SignedOutThereIsNoSharingLink) {
    // Same brain as in the own-brain test, where sharing is shown; only signedIn differs.
    EXPECT_FALSE(brainEditorFacts(sourceFor(personalBrain("brain-work", "Work"), false)).showsSharing);
}

TEST(BrainEditorFactsTest, TheChangeIsTrimmedAndTheInboxGetsNoParent) {
    // Spaces and the line break around the name go, the empty third argument becomes nullopt, and
    // the colour keeps the case it came in.
    EXPECT_EQ(brainChange(QStringLiteral("  Garden \n"), "#2a9d8f", std::string(), "brain-home", false),
              (BrainChange{"Garden", "#2a9d8f", std::nullopt, "brain-home"}));
    // The last argument marks the inbox. The parent "brain-home" is passed in but dropped, so the
    // inbox stays at the root even if a caller supplies a parent.
    EXPECT_EQ(brainChange(QStringLiteral("Capture"), "#2A9D8F", "triforce", "brain-home", true),
              (BrainChange{"Capture", "#2A9D8F", "triforce", std::nullopt}));
    // A name of nothing but white space disables the save, and so does the flag on its own, even
    // with a valid name.
    EXPECT_TRUE(brainSaveDisabled(QStringLiteral(" \n\t "), false));
    EXPECT_TRUE(brainSaveDisabled(QStringLiteral("Garden"), true));
    EXPECT_FALSE(brainSaveDisabled(QStringLiteral("Garden"), false));
}

TEST(BrainEditorFactsTest, ColoursMatchWithoutRegardToCase) {
    EXPECT_TRUE(sameColor("#2A9D8F", "#2a9d8f"));
    EXPECT_TRUE(sameColor("#2a9D8f", "#2A9D8F"));
    EXPECT_FALSE(sameColor("#2A9D8F", "#2A9D8E"));
    // One extra digit after an equal start is still a different colour, so comparing a common
    // prefix would not do.
    EXPECT_FALSE(sameColor("#2A9D8F", "#2A9D8F0"));
}

// One typed name and what the editor makes of it. The name member becomes the end of the test's
// name, so it has to be unique and hold only letters, digits or underscores.
struct NameCase {
    const char* name;
    QString typed;
    std::string storedForm;
    bool saveDisabled;
    QString footer;
};

class TagNameFactsTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(TagNameFactsTest, FooterAndSaveFollowTheStoredForm) {
    const NameCase& scenario = GetParam();
    // No failure is passed and the editor is not busy, so the footer and the save state depend on
    // the typed text alone.
    const TagNameFacts facts = tagNameFacts(scenario.typed, std::nullopt, false);
    EXPECT_EQ(facts.storedForm, scenario.storedForm);
    EXPECT_EQ(facts.saveDisabled, scenario.saveDisabled);
    EXPECT_EQ(facts.footer, scenario.footer);
    EXPECT_FALSE(facts.footerIsFailure);
}

// Expected whenever there is no different stored form to announce: "ideas" is stored as typed, and
// a blank name has nothing to store. " ?! " is stored as "?!", which differs from the typed text,
// so it gets "Saved as #?!." instead.
const QString renameNote =
    QStringLiteral("A rename updates every vevu that already uses this tag. Nest up to three levels.");

INSTANTIATE_TEST_SUITE_P(
    Cases, TagNameFactsTest,
    ::testing::Values(
        NameCase{"words", QStringLiteral("Big Ideas"), "big-ideas", false, QStringLiteral("Saved as #big-ideas.")},
        NameCase{"leadingHash", QStringLiteral("#ideas"), "ideas", false, QStringLiteral("Saved as #ideas.")},
        NameCase{"alreadyStored", QStringLiteral("ideas"), "ideas", false, renameNote},
        NameCase{"blank", QStringLiteral(" \n\t "), "", true, renameNote},
        NameCase{"empty", QString(), "", true, renameNote},
        // No slug: the trimmed, lower-cased name is stored.
        NameCase{"punctuation", QStringLiteral("?!"), "?!", false, renameNote},
        NameCase{"paddedPunctuation", QStringLiteral(" ?! "), "?!", false, QStringLiteral("Saved as #?!.")}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TagEditorFactsTest, AFailureTakesTheFooterAndBusyHoldsTheSave) {
    // Without the failure this name would show "Saved as #big-ideas."; the failure takes
    // precedence. The save stays enabled so that the user can try again.
    const TagNameFacts failed = tagNameFacts(QStringLiteral("Big Ideas"), QStringLiteral("Give it a name."), false);
    EXPECT_EQ(failed.footer, QStringLiteral("Give it a name."));
    EXPECT_TRUE(failed.footerIsFailure);
    EXPECT_FALSE(failed.saveDisabled);
    EXPECT_TRUE(tagNameFacts(QStringLiteral("ideas"), std::nullopt, true).saveDisabled);
}

TEST(TagEditorFactsTest, ASharedTagIsReadOnly) {
    // The fourth field is the sharing id; having one is what makes the tag read-only.
    const Tag team{"tag-team", "team", std::nullopt, "share-1", std::nullopt};
    const TagEditorFacts facts = tagEditorFacts(team, host);
    EXPECT_TRUE(facts.shared);
    EXPECT_EQ(facts.sharedFooter, QStringLiteral("This tag belongs to a shared brain. Edit it on vevu.example."));
    EXPECT_EQ(facts.cancelTitle, QStringLiteral("Done"));
    EXPECT_FALSE(facts.canSave);
    EXPECT_FALSE(facts.showsRemove);
    EXPECT_EQ(facts.height, 220);

    // A null tag means a new one, which has nothing to remove yet, while the own tag below can be
    // removed.
    const TagEditorFacts fresh = tagEditorFacts(std::nullopt, host);
    EXPECT_EQ(fresh.nameHeader, QStringLiteral("New tag"));
    EXPECT_FALSE(fresh.showsRemove);
    EXPECT_EQ(fresh.height, 340);
    const TagEditorFacts own = tagEditorFacts(Tag{"tag-a", "a", std::nullopt, std::nullopt, std::nullopt}, host);
    EXPECT_EQ(own.nameHeader, QStringLiteral("Name"));
    EXPECT_TRUE(own.showsRemove);
    EXPECT_EQ(own.cancelTitle, QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace vevu
