// The search column through real widgets over a model of fakes: live then
// archived results, the scope line, the selection in either group, the
// reason line and the no-results view naming the query as typed.
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/window/SearchColumn.hpp"
#include "Vevu/screens/window/SearchResults.hpp"
#include "Vevu/screens/window/ThoughtCard.hpp"
#include "WindowScreenFixture.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"
#include "support/WidgetProbe.hpp"

namespace vevu {
namespace search_column_tests {

// Drives a search column through the model behind it: a test sets notes, brains or tags, writes
// the query, and reads back rows, cards, scope line and no-results view. The column is built on
// first use by column() and kept for the rest of the test, so whatever the model held before then
// is there when it first appears. A change made to the model later needs settle() before anything
// is asserted, since the widgets follow through the event loop.
class SearchColumnTest : public fixtures::WindowScreenTest {
protected:
    SearchColumn& column() {
        if (!column_) {
            column_ = std::make_unique<SearchColumn>(*model, results, clock());
            column_->resize(420, 900);
            // EXPECT, not ASSERT: a fatal gtest assertion returns without a value, which a
            // function returning a reference cannot do.
            EXPECT_TRUE(fixtures::showAndWait(*column_));
            settle();
        }
        return *column_;
    }
    // The query goes in before the column is first built, so the column starts out with a search
    // already in place.
    void search(const std::string& query) {
        model->setSearchQuery(query);
        column();
        settle();
    }
    [[nodiscard]] static Note archived(Note note) {
        note.archivedAt = nowAtStart - 1000;
        return note;
    }
    // The rows: note ids, and "Archived" for the heading.
    [[nodiscard]] std::vector<std::string> rows() {
        std::vector<std::string> shown;
        for (const std::string& key : column().list().liveKeys()) {
            // A key without a card is taken for the heading, so a card that went missing would
            // also read "Archived" here.
            shown.push_back(column().card(key) != nullptr ? key : "Archived");
        }
        return shown;
    }

    // Declared before column_, so it is built before the column that receives it and destroyed
    // after it.
    SearchResults results{*model};

private:
    std::unique_ptr<SearchColumn> column_;
};

TEST_F(SearchColumnTest, LiveResultsComeFirstThenTheArchivedUnderTheirHeading) {
    model->notes.set(
        {thought("n-live", "Garden plan"), archived(thought("n-arch", "Old garden")), thought("n-other", "Taxes")});
    // The query is in lower case and "Garden plan" is not, so the match has to ignore case.
    search("garden");
    EXPECT_EQ(rows(), (std::vector<std::string>{"n-live", "Archived", "n-arch"}));
    EXPECT_FALSE(column().showsNoResults());
    EXPECT_EQ(column().card("n-live")->facts().highlight, "garden");
}

TEST_F(SearchColumnTest, OnlyArchivedMatchesShowTheHeadingAndNoUnavailableView) {
    model->notes.set({archived(thought("n-arch", "Old garden")), thought("n-other", "Taxes")});
    // Set before the column exists, so the selection must come from the model's state when the
    // card is made, not from a later change.
    model->setWindowNoteId("n-arch");
    search("garden");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Archived", "n-arch"}));
    EXPECT_FALSE(column().showsNoResults());
    EXPECT_TRUE(column().card("n-arch")->facts().selected) << "the open note is selected in the archived group too";
}

TEST_F(SearchColumnTest, NoMatchesShowOnlyTheUnavailableViewWithTheQueryAsTyped) {
    model->notes.set({thought("n1", "Taxes")});
    search("  Zebra ");
    EXPECT_TRUE(column().showsNoResults());
    // The two leading spaces and the trailing one stay inside the curly quotes.
    EXPECT_EQ(column().noResults().titleLabel().text(), "No Results for \u201C  Zebra \u201D");
    EXPECT_EQ(column().list().count(), 0U);
}

TEST_F(SearchColumnTest, ABrainShownAddsTheScopeLineAndAGoneBrainDoesNot) {
    model->brains.set({brain("b1", "Work")});
    // Both titles match "plan", so only the brain can keep n2 out of the rows.
    model->notes.set({thought("n1", "Plan", "b1"), thought("n2", "Plan too", "brain-inbox")});
    model->setWindowSection(section(Kind::brain, "b1"));
    search("plan");
    EXPECT_TRUE(column().scopeLine().isVisibleTo(&column()));
    EXPECT_EQ(column().scopeLine().text(), "Searching Work");
    EXPECT_EQ(rows(), std::vector<std::string>{"n1"}) << "the live results of that brain only";

    // No brain "gone" is in the model, so there is no name to put in the line. The query is set
    // again after each change of section, so the line is judged with a search in place whatever
    // that change does to the query.
    model->setWindowSection(section(Kind::brain, "gone"));
    model->setSearchQuery("plan");
    settle();
    EXPECT_FALSE(column().scopeLine().isVisibleTo(&column()));
    model->setWindowSection(section(Kind::stream));
    model->setSearchQuery("plan");
    settle();
    EXPECT_FALSE(column().scopeLine().isVisibleTo(&column()));
}

TEST_F(SearchColumnTest, AMatchByTagShowsWhyAndATextMatchAddsNothing) {
    model->tags.set({tag("t1", "garden")});
    // The title does not contain the query, so this note can match only through its tag.
    Note tagged = thought("n-tag", "Seeds");
    tagged.tagIds = {"t1"};
    model->notes.set({tagged, thought("n-text", "Garden")});
    search("garden");
    ThoughtCard* byTag = column().card("n-tag");
    ThoughtCard* byText = column().card("n-text");
    // Fatal, because both pointers are dereferenced below.
    ASSERT_NE(byTag, nullptr);
    ASSERT_NE(byText, nullptr);
    EXPECT_TRUE(byTag->reasonLine().isVisibleTo(byTag));
    EXPECT_EQ(byTag->reasonLine().text(), "Tagged #garden");
    EXPECT_TRUE(byTag->spokenLabel().endsWith(", Tagged #garden"));
    EXPECT_FALSE(byText->reasonLine().isVisibleTo(byText));
    EXPECT_FALSE(byText->spokenLabel().contains("Tagged"));
}

}  // namespace search_column_tests
}  // namespace vevu
