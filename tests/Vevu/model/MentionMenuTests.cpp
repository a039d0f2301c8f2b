// The composer's mention menu: when it shows, its rows, the highlight, the
// pick and the insertion, with cursors in UTF-16 code units.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "catalog/MentionCatalog.hpp"
#include "platform/text/Utf.hpp"
#include "support/AppModelFixture.hpp"

namespace vevu {
namespace mention_menu_tests {

Tag tagNamed(std::string id, std::string name) {
    Tag tag;
    tag.id = std::move(id);
    tag.name = std::move(name);
    return tag;
}

// Cursors count UTF-16 units while drafts are UTF-8 strings, so the byte size would be too large
// for text outside ASCII.
std::int64_t utf16Length(const std::string& text) { return static_cast<std::int64_t>(text::toUtf16(text).size()); }

// The menu depends on the tags, the people, the draft and the cursor together. The fixture fixes
// the first two, and each test sets the draft and the cursor.
class MentionMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Five names begin with "pro", three of them with "pros" and one with "proj"; the row
        // counts in the tests below rest on this.
        model->tags.set({tagNamed("t1", "project"), tagNamed("t2", "proposal"), tagNamed("t3", "prose"),
                         tagNamed("t4", "prospect"), tagNamed("t5", "prosody"), tagNamed("t6", "home")});
        std::vector<MentionPerson> people;
        // Nine people match "ana", one more than the menu shows.
        for (int i = 0; i < 9; ++i) people.push_back({"person-" + std::to_string(i), "Ana " + std::to_string(i)});
        model->mentionPeople.set(people);
    }

    // The draft with the cursor at its end.
    void type(const std::string& draft) {
        model->setCaptureDraft(draft);
        model->captureCursor.set(utf16Length(draft));
    }

    // Declared before the model, which is built from it, so the model is also destroyed first.
    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
};

TEST(MentionTokenKeyTest, TriggerStartAndQueryNeverTheEnd) {
    struct Case {
        std::string draft;
        std::int64_t cursor;
        std::string key;
    };
    // The key is trigger, start and query. In the third case the two emoji take four units and the
    // space one, so the slash is at 5; its nine characters end at the cursor, 14.
    const Case cases[] = {
        {"#pro", 4, "#:0:pro"},
        {"call @ana", 9, "@:5:ana"},
        {"👋🏽 /work/pla", 14, "/:5:work/pla"},  // two surrogate pairs before the trigger
        {"#", 1, "#:0:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draft);
        const std::optional<ComposerToken> token = MentionCatalog::token(c.draft, c.cursor);
        ASSERT_TRUE(token);
        EXPECT_EQ(AppModel::mentionTokenKey(*token), c.key);
        ComposerToken moved = *token;
        // Moving only the end must leave the key as it was, so a dismissal stored under the key is
        // not lost by it.
        moved.end += 3;
        EXPECT_EQ(AppModel::mentionTokenKey(moved), c.key);
    }
}

TEST_F(MentionMenuTest, NoMentionAtTheCursorMeansNoMenuAndTheKeysDoNothing) {
    // The drafts cover no text, no trigger, a cursor in a later word, a cursor just past the space
    // that ends a token, and a trigger inside a word, which starts no mention.
    for (const auto& [draft, cursor] : std::vector<std::pair<std::string, std::int64_t>>{
             {"", 0}, {"plain words", 11}, {"#pro and more", 13}, {"#pro ", 5}, {"mail me@home", 12}}) {
        SCOPED_TRACE(draft);
        model->setCaptureDraft(draft);
        model->captureCursor.set(cursor);
        // A value other than zero, so a call that reset the highlight without a menu would be
        // noticed.
        model->mentionSelection.set(3);
        EXPECT_FALSE(model->showsMentionMenu());
        EXPECT_EQ(model->mentionChoices(), std::vector<MentionChoice>{});
        model->moveMentionSelection(1);
        model->pickSelectedMention();
        model->insertMention("project");
        EXPECT_EQ(model->mentionSelection.get(), 3);
        EXPECT_EQ(model->captureDraft.get(), draft);
        EXPECT_EQ(model->captureCursor.get(), cursor);
    }
}

TEST_F(MentionMenuTest, TheHighlightWrapsAroundTheRows) {
    type("#pro");
    ASSERT_EQ(model->mentionChoices().size(), 5U);
    struct Step {
        std::int64_t from;
        std::int64_t by;
        std::int64_t to;
    };
    // The result is the sum modulo five rows, brought into 0 to 4: 0 - 1 gives 4, and 0 - 6 gives
    // -6 and so 4. The C++ remainder of a negative number is not positive, so the wrap needs more
    // than a plain %. A start of 6, already outside the rows, gives 7 and so 2.
    const Step steps[] = {{0, -1, 4}, {4, 1, 0}, {2, 1, 3}, {6, 1, 2}, {0, -6, 4}, {0, 10, 0}};
    for (const Step& s : steps) {
        model->mentionSelection.set(s.from);
        model->moveMentionSelection(s.by);
        EXPECT_EQ(model->mentionSelection.get(), s.to) << s.from << " by " << s.by;
    }
}

TEST_F(MentionMenuTest, APickAfterTheRowsShrankTakesTheLastRow) {
    type("#pro");
    // A highlight outside the rows, which typing does not correct by itself; both the move and the
    // pick have to cope with it.
    model->mentionSelection.set(6);
    type("#pros");  // "prose", "prospect", "prosody": three rows
    const std::vector<MentionChoice> rows = model->mentionChoices();
    ASSERT_EQ(rows.size(), 3U);
    model->moveMentionSelection(1);
    EXPECT_EQ(model->mentionSelection.get(), 1);  // (6 + 1 + 3) mod 3

    // Picking clamps where moving wraps: 6 becomes the last row, index 2, while 6 modulo 3 would
    // have taken the first.
    model->mentionSelection.set(6);
    model->pickSelectedMention();
    const std::string expected = "#" + rows[2].insertSlug + " ";
    EXPECT_EQ(model->captureDraft.get(), expected);
    EXPECT_EQ(model->captureCursor.get(), utf16Length(expected));
    EXPECT_EQ(model->mentionSelection.get(), 0);
}

TEST_F(MentionMenuTest, AtMostEightRows) {
    type("hello @ana");
    EXPECT_EQ(model->mentionChoices().size(), 8U);
    // A bare trigger has an empty query and matches all six tags, which is under the limit.
    type("#");
    EXPECT_EQ(model->mentionChoices().size(), 6U);
}

TEST_F(MentionMenuTest, ADismissedTokenStaysHiddenUntilItChanges) {
    type("#pro");
    const std::optional<ComposerToken> token = MentionCatalog::token("#pro", 4);
    ASSERT_TRUE(token);
    // The dismissal is stored as a token key, in the form mentionTokenKey builds.
    model->setComposerMenuDismissed("#:0:pro");
    model->mentionSelection.set(1);
    EXPECT_FALSE(model->showsMentionMenu());
    EXPECT_EQ(model->mentionChoices(), std::vector<MentionChoice>{});
    // Asked with an explicit token, the choices ignore the dismissal; the overload without one
    // respects it.
    EXPECT_EQ(model->mentionChoices(*token).size(), 5U);
    model->moveMentionSelection(1);
    model->pickSelectedMention();
    EXPECT_EQ(model->mentionSelection.get(), 1);
    EXPECT_EQ(model->captureDraft.get(), "#pro");

    // The longer query gives another key, so the stored dismissal no longer applies.
    type("#proj");
    EXPECT_TRUE(model->showsMentionMenu());
    EXPECT_EQ(model->mentionChoices().size(), 1U);
    // Here the token starts at 2, so its key is "#:2:pro" and not the dismissed "#:0:pro".
    type("x #pro");  // the same query elsewhere is another token
    EXPECT_TRUE(model->showsMentionMenu());
}

TEST_F(MentionMenuTest, InsertingReplacesTheTokenAndClearsTheDismissalAndTheHighlight) {
    struct Case {
        std::string draft;
        std::int64_t cursor;
        std::string text;
        std::int64_t newCursor;
    };
    // The cursor ends after the slug, and after the added space if there is one. "#project" has 8
    // units: from 4 it ends at 12 with the existing space kept, and in the last case the token
    // starts at 3, so 3 + 8 + 1 gives 12.
    const Case cases[] = {
        {"#pr", 3, "#project ", 9},
        {"see #pr then", 7, "see #project then", 12},  // a space follows already
        {"é #pr\nnext", 5, "é #project\nnext", 10},    // so does a line feed
        {"😀 #p", 5, "😀 #project ", 12},                // a surrogate pair before it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draft);
        model->setCaptureDraft(c.draft);
        model->captureCursor.set(c.cursor);
        // The dismissal belongs to another token, yet the insertion clears it too.
        model->setComposerMenuDismissed("#:0:other");
        model->mentionSelection.set(2);
        model->insertMention("project");
        EXPECT_EQ(model->captureDraft.get(), c.text);
        EXPECT_EQ(model->captureCursor.get(), c.newCursor);
        EXPECT_EQ(model->composerMenuDismissed.get(), std::nullopt);
        EXPECT_EQ(model->mentionSelection.get(), 0);
    }
}

// Random drafts of emoji, combining marks, surrogate pairs and triggers,
// with random cursors, moves, picks and inserts: the cursor stays inside the
// draft, no surrogate pair is ever split, and with no menu a pick changes
// nothing.
TEST_F(MentionMenuTest, RandomDraftsKeepTheCursorInsideAndEveryCharacterWhole) {
    const std::vector<std::u16string> pieces = {u"#",     u"@",   u"/",          u" ",       u"\n",
                                                u"pro",   u"ana", u"\U0001F600", u"e\u0301", u"\U0001F44B\U0001F3FD",
                                                u"work/", u"-",   u"_",          u"h",       u"\u00E9"};
    // The fixed seed makes a failure repeatable with the same standard library; the distribution's
    // results may differ between libraries.
    std::mt19937 random(20261217);
    // Gives 0 to count - 1. The count must be at least 1, since 0 would wrap around in the
    // unsigned subtraction.
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    // A high half must be followed by a low half, and the index then skips both. A low half met at
    // the top of the loop therefore has no partner.
    const auto wholePairs = [](const std::u16string& text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
            const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
            if (low) return false;
            if (high && (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)) return false;
            if (high) ++i;
        }
        return true;
    };
    for (int round = 0; round < 400; ++round) {
        std::u16string draft;
        for (std::size_t n = pick(8) + 1; n > 0; --n) draft += pieces[pick(pieces.size())];
        model->setCaptureDraft(text::toUtf8(draft));
        // Cursors past the end and before the start too.
        model->captureCursor.set(static_cast<std::int64_t>(pick(draft.size() + 3)) - 1);
        // Each round starts without a dismissal, while the highlight carries over from the round
        // before.
        model->setComposerMenuDismissed(std::nullopt);
        for (int action = 0; action < 6; ++action) {
            SCOPED_TRACE(model->captureDraft.get() + " @" + std::to_string(model->captureCursor.get()));
            const std::string before = model->captureDraft.get();
            const std::int64_t cursorBefore = model->captureCursor.get();
            const std::optional<ComposerToken> token = MentionCatalog::token(before, cursorBefore);
            // Worked out before the action, because the action may change the draft, the cursor
            // and with them the rows.
            const bool noRows = !model->showsMentionMenu() || !token || model->mentionChoices(*token).empty();
            switch (pick(4)) {
                case 0: model->moveMentionSelection(static_cast<std::int64_t>(pick(21)) - 10); break;
                case 1:
                    model->pickSelectedMention();
                    if (noRows) {
                        EXPECT_EQ(model->captureDraft.get(), before);
                        EXPECT_EQ(model->captureCursor.get(), cursorBefore);
                    }
                    break;
                // The second slug contains a slash, which is itself a trigger character.
                case 2: model->insertMention(pick(2) == 0 ? "project" : "a/b"); break;
                // The range follows the round's first draft, not the present one, so the cursor
                // may land past the end or between the halves of a surrogate pair.
                default: model->captureCursor.set(static_cast<std::int64_t>(pick(draft.size() + 8)));
            }
            const std::u16string now = text::toUtf16(model->captureDraft.get());
            EXPECT_TRUE(wholePairs(now));
            // The bounds are checked only after a change of the draft, because the actions that
            // leave it alone may keep a cursor set out of range on purpose.
            if (model->captureDraft.get() != before) {
                EXPECT_GE(model->captureCursor.get(), 0);
                EXPECT_LE(model->captureCursor.get(), static_cast<std::int64_t>(now.size()));
            }
            const std::int64_t rows = static_cast<std::int64_t>(model->mentionChoices().size());
            // The extra move is made only about half the time, so highlights outside the rows also
            // remain for later actions. After one move the highlight must lie within the rows,
            // wherever it was before.
            if (rows > 0 && pick(2) == 0) {
                model->moveMentionSelection(1);
                EXPECT_GE(model->mentionSelection.get(), 0);
                EXPECT_LT(model->mentionSelection.get(), rows);
            }
        }
    }
}

}  // namespace mention_menu_tests
}  // namespace vevu
