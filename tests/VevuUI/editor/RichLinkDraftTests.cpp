/*
 * Covers the two steps of editing a link: performing the link action opens a draft on the
 * controller, and commitLink applies the typed address to the draft's range and closes it. The
 * fixture loads the same two-line note, with one site link and one mail link, before each test.
 * The checks read the link attribute character by character, so that an address spilling over the
 * edge of its run is noticed. The later tests pull the steps apart: a commit with no draft, a text
 * replaced in between, and a view that is gone before either step.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "EditorFixture.hpp"
#include "LinkedNote.hpp"
#include "editor/RichTextController.hpp"

using namespace vevu;
using fixtures::afterNow;
using fixtures::linkedNote;
using fixtures::mailRun;
using fixtures::siteHref;
using fixtures::siteRun;

namespace {

class LinkDraft : public fixtures::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        load(linkedNote);
    }

    // Copies the address out of the text, so the result stays valid after the text changes. A
    // missing attribute becomes an empty optional.
    [[nodiscard]] std::optional<std::string> linkAt(std::size_t position) const {
        const std::string* link = controller.text().stringAttribute(AttributeKey::link, position);
        return link ? std::optional<std::string>(*link) : std::nullopt;
    }

    // The link on every character of `range`, when they all carry the same.
    [[nodiscard]] std::optional<std::string> linkOver(TextRange range) const {
        const std::optional<std::string> first = linkAt(range.location);
        for (std::size_t at = range.location; at < range.end(); ++at) {
            // The text "(mixed)" equals neither an expected address nor an empty optional, so a
            // run that is only partly linked fails either kind of check.
            if (linkAt(at) != first) return "(mixed)";
        }
        return first;
    }

    // Needs an open draft: the result is dereferenced unchecked, so a test asserts linkDraft()
    // first.
    const RichLinkDraft& draft() const { return *controller.linkDraft(); }
};

// xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx in lower-case hex, y one of 8, 9, a, b.
[[nodiscard]] bool isVersion4Uuid(const std::string& id) {
    // The length is tested first, because the other two conditions index into the string. The
    // version digit follows two groups and their dashes, 8 + 1 + 4 + 1 = 14, and the variant digit
    // comes five places later, at 19.
    if (id.size() != 36 || id[14] != '4' || std::string("89ab").find(id[19]) == std::string::npos) return false;
    for (std::size_t at = 0; at < id.size(); ++at) {
        const bool dash = at == 8 || at == 13 || at == 18 || at == 23;
        const bool hex = (id[at] >= '0' && id[at] <= '9') || (id[at] >= 'a' && id[at] <= 'f');
        // The four dash places must hold a dash and the other 32 a lower-case hex digit.
        if (dash ? id[at] != '-' : !hex) return false;
    }
    return true;
}

struct DraftCase {
    const char* name;
    TextRange selection;
    // The range the draft is expected to cover, which for a caret in a link is wider than the
    // selection.
    TextRange range;
    std::string href;
    bool isExisting;
};

// The draft covers the selection, or for a caret inside a link the whole
// link run; drafting changes no text and counts no revision.
TEST_F(LinkDraft, DraftsTheSelectionOrTheLinkRunAroundACaret) {
    // A caret right behind the last linked character still counts as in the link. A selection of
    // two characters inside it keeps its own range and is not widened to the run, yet it reports
    // the link's address.
    const std::vector<DraftCase> cases = {
        {"caret inside a link", {6, 0}, siteRun, siteHref, true},
        {"caret at a link's end", {siteRun.end(), 0}, siteRun, siteHref, true},
        {"caret in a mail link", {23, 0}, mailRun, "mailto:me@vevu.app", true},
        {"caret outside any link", {afterNow, 0}, {afterNow, 0}, "", false},
        {"plain selection", {0, 3}, {0, 3}, "", false},
        {"selection inside a link", {5, 2}, {5, 2}, siteHref, true},
    };
    const TipTapDoc loaded = controller.document();
    std::string lastId;
    for (const DraftCase& c : cases) {
        SCOPED_TRACE(c.name);
        selectRange(static_cast<int>(c.selection.location), static_cast<int>(c.selection.length));
        controller.perform(RichAction::link());
        ASSERT_TRUE(controller.linkDraft());
        EXPECT_EQ(draft().range, c.range);
        EXPECT_EQ(draft().href, c.href);
        EXPECT_EQ(draft().isExisting, c.isExisting);
        EXPECT_TRUE(isVersion4Uuid(draft().id)) << draft().id;
        // The drafts are not closed between the rows, so each new one replaces the last and must
        // get an id of its own. The first row compares with an empty string.
        EXPECT_NE(draft().id, lastId);
        lastId = draft().id;
        EXPECT_EQ(controller.document(), loaded);
        EXPECT_EQ(controller.revision(), 0);
    }
}

TEST_F(LinkDraft, NothingIsDraftedWithoutAView) {
    view.reset();
    controller.perform(RichAction::link());
    EXPECT_FALSE(controller.linkDraft());
}

struct CommitCase {
    const char* name;
    // Empty means that nothing was handed over, as opposed to an empty string. Both remove the
    // link.
    std::optional<std::string> typed;
    std::optional<std::string> stored;
};

// A commit inside a link applies to the whole run, whichever character the
// caret was on; none and blank text remove the link.
TEST_F(LinkDraft, CommittingInsideALinkRelinksOrUnlinksTheWholeRun) {
    const std::vector<CommitCase> cases = {
        {"none", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt},
        {"blank", " \n\t", std::nullopt},
        {"host and path", "example.com/a", "https://example.com/a"},
        {"with a scheme, trimmed", "  mailto:hi@vevu.app\n", "mailto:hi@vevu.app"},
        {"looks like a scheme", "localhost:8080", "localhost:8080"},
    };
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(linkedNote);
        // Read after loading, so the later comparison counts the commit alone.
        const std::int64_t revision = controller.revision();
        placeCaret(7);
        controller.perform(RichAction::link());
        // Takes the focus away, so that the focus check below shows the commit giving it back.
        view->clearFocus();
        controller.commitLink(c.typed);
        EXPECT_FALSE(controller.linkDraft());
        EXPECT_EQ(text(), u"see the site now\nmail me");
        EXPECT_EQ(linkOver(siteRun), c.stored);
        // The characters just before and just behind the run must stay unlinked.
        EXPECT_EQ(linkAt(siteRun.location - 1), std::nullopt);
        EXPECT_EQ(linkAt(siteRun.end()), std::nullopt);
        EXPECT_EQ(linkOver(mailRun), "mailto:me@vevu.app");
        EXPECT_EQ(controller.revision(), revision + 1);
        EXPECT_TRUE(view->hasFocus());
        expectInStep();
    }
}

// Outside a link, a caret gets the typed address as linked text, and the
// caret ends after it; nothing typed inserts nothing.
TEST_F(LinkDraft, CommittingAtACaretOutsideALinkInsertsTheAddress) {
    placeCaret(static_cast<int>(afterNow));
    controller.perform(RichAction::link());
    controller.commitLink(" vevu.app/x ");
    EXPECT_EQ(text(), u"see the site nowvevu.app/x\nmail me");
    // The text keeps the address as typed, ten characters without the spaces around it, while the
    // link gets the scheme.
    EXPECT_EQ(linkOver({afterNow, 10}), "https://vevu.app/x");
    EXPECT_EQ(controller.selection(), (TextRange{afterNow + 10, 0}));
    expectInStep();

    for (const std::optional<std::string>& nothing : {std::optional<std::string>(), std::optional<std::string>("")}) {
        load(linkedNote);
        placeCaret(static_cast<int>(afterNow));
        controller.perform(RichAction::link());
        controller.commitLink(nothing);
        EXPECT_EQ(text(), u"see the site now\nmail me");
        EXPECT_FALSE(controller.linkDraft());
    }
}

TEST_F(LinkDraft, ASelectionOfPlainTextIsLinkedAndUndoTakesItBack) {
    selectRange(0, 3);
    controller.perform(RichAction::link());
    controller.commitLink("vevu.app");
    EXPECT_EQ(linkOver({0, 3}), "https://vevu.app");
    EXPECT_EQ(linkAt(3), std::nullopt);
    controller.undo();
    EXPECT_EQ(linkOver({0, 3}), std::nullopt);
    expectInStep();
}

TEST_F(LinkDraft, ACommitWithoutADraftDoesNothing) {
    // The caret is inside a link, where a commit with a draft would change the whole run.
    placeCaret(6);
    controller.commitLink("example.com");
    EXPECT_EQ(linkOver(siteRun), siteHref);
    EXPECT_EQ(controller.revision(), 0);
    EXPECT_TRUE(edits.empty());
}

// The text may change while the prompt is open; the draft's range is then
// kept within the text.
TEST_F(LinkDraft, ADraftOutlastingItsTextIsClamped) {
    placeCaret(7);
    controller.perform(RichAction::link());
    // Loading leaves the draft open, with a range made for the longer note.
    load(fixtures::EditorFixture::paragraphs({"short"}));
    controller.commitLink("vevu.app");
    // The new text has five characters, so the link can reach only the last one, at 4.
    EXPECT_EQ(linkOver({4, 1}), "https://vevu.app");
    EXPECT_EQ(text(), u"short");
    expectInStep();
}

// Without a view the draft still closes, and the text stays as it was.
TEST_F(LinkDraft, ACommitAfterTheViewWentClosesTheDraftOnly) {
    placeCaret(7);
    controller.perform(RichAction::link());
    const TipTapDoc before = controller.document();
    // The view goes between opening and committing, so there is still a draft to close.
    view.reset();
    controller.commitLink("example.com");
    EXPECT_FALSE(controller.linkDraft());
    EXPECT_EQ(controller.document(), before);
}

}  // namespace
