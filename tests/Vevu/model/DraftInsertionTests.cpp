// The composer's draft update: the todo and await markers that switch a
// one-line thought, the cursor moved by the marker and held within the
// draft (UTF-16 units), and the mention menu's state reset only by a new
// text.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "platform/text/Utf.hpp"
#include "support/AppModelFixture.hpp"

namespace vevu {
namespace draft_insertion_tests {

class DraftInsertionTest : public ::testing::Test {
protected:
    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();

    void addPendingFile() const {
        model->pendingFiles.set({ComposerFile{"pending-1", "a.txt", "text/plain", {'a'}, std::nullopt, std::nullopt}});
    }
};

const char* modeName(CaptureMode mode) {
    switch (mode) {
        case CaptureMode::thought: return "thought";
        case CaptureMode::todo: return "todo";
        case CaptureMode::await: return "await";
    }
    return "?";
}

TEST_F(DraftInsertionTest, MarkersSwitchAOneLineThoughtAndTheCursorFollows) {
    struct Case {
        std::string text;
        std::int64_t cursor;
        CaptureMode startMode;
        bool filePending;
        CaptureMode mode;
        std::string draft;
        std::int64_t draftCursor;
    };
    using enum CaptureMode;
    const std::string lineSeparator = "\xE2\x80\xA8";
    const std::vector<Case> cases = {
        {"todo: buy milk", 14, thought, false, todo, "buy milk", 8},
        {"- [ ] call Ann", 14, thought, false, todo, "call Ann", 8},
        {"* [ ] x", 7, thought, false, todo, "x", 1},
        {"+\t[ ] x", 7, thought, false, todo, "x", 1},
        {"[ ] x", 5, thought, false, todo, "x", 1},
        {"  TODO: x", 9, thought, false, todo, "x", 1},
        {"todo:\tx", 7, thought, false, todo, "x", 1},
        {"todo:  x", 8, thought, false, todo, " x", 2},
        {"Waiting: invoice", 16, thought, false, await, "invoice", 7},
        {"await: the quote", 16, thought, false, await, "the quote", 9},
        {"todo: \xF0\x9F\x98\x80x", 9, thought, false, todo, "\xF0\x9F\x98\x80x", 3},  // the emoji is two units
        {"todo: buy", 3, thought, false, todo, "buy", 0},                              // inside the marker
        {"todo: buy", -4, thought, false, todo, "buy", 0},                             // before the text
        {"todo: buy", 400, thought, false, todo, "buy", 3},                            // past its end
        {"todo: ", 6, thought, false, todo, "", 0},
        // No switch: the text and the clamped cursor are stored as given.
        {"todo:x", 6, thought, false, thought, "todo:x", 6},
        {"todo", 4, thought, false, thought, "todo", 4},
        {"-[ ] x", 6, thought, false, thought, "-[ ] x", 6},
        {"[x] x", 5, thought, false, thought, "[x] x", 5},
        {"x todo: y", 9, thought, false, thought, "x todo: y", 9},
        {"await:x", 7, thought, false, thought, "await:x", 7},
        {"todo: x\ny", 9, thought, false, thought, "todo: x\ny", 9},
        {"await: x\r\ny", 2, thought, false, thought, "await: x\r\ny", 2},
        {"todo: a" + lineSeparator + "b", 3, thought, false, thought, "todo: a" + lineSeparator + "b", 3},
        {"hello", -5, thought, false, thought, "hello", 0},
        {"hello", 99, thought, false, thought, "hello", 5},
        {"\xF0\x9F\x98\x80", 99, thought, false, thought, "\xF0\x9F\x98\x80", 2},
        // A pending file rules out the todo switch only.
        {"todo: x", 7, thought, true, thought, "todo: x", 7},
        {"- [ ] x", 7, thought, true, thought, "- [ ] x", 7},
        {"await: x", 8, thought, true, await, "x", 1},
        // Only a thought switches; a marker typed in another mode is text.
        {"todo: x", 7, todo, false, todo, "todo: x", 7},
        {"await: x", 8, todo, false, todo, "await: x", 8},
        {"todo: x", 7, await, false, await, "todo: x", 7},
        {"waiting: x", 10, await, false, await, "waiting: x", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " @" + std::to_string(c.cursor) + " in " + modeName(c.startMode) +
                     (c.filePending ? " with a file" : ""));
        model.reset();  // one model holds the data folder at a time
        model = parts.makeModel();
        model->captureMode.set(c.startMode);
        if (c.filePending) addPendingFile();

        model->updateCaptureDraft(c.text, c.cursor);

        EXPECT_EQ(model->captureMode.get(), c.mode);
        EXPECT_EQ(model->captureDraft.get(), c.draft);
        EXPECT_EQ(model->captureCursor.get(), c.draftCursor);
    }
}

TEST_F(DraftInsertionTest, OnlyANewTextResetsTheMentionMenu) {
    model->updateCaptureDraft("call @an", 8);
    model->setComposerMenuDismissed("@:5:an");
    model->mentionSelection.set(2);

    model->updateCaptureDraft("call @an", 3);  // a cursor move
    EXPECT_EQ(model->captureCursor.get(), 3);
    EXPECT_EQ(model->composerMenuDismissed.get(), "@:5:an");
    EXPECT_EQ(model->mentionSelection.get(), 2);

    model->updateCaptureDraft("call @ann", 9);  // typing
    EXPECT_EQ(model->composerMenuDismissed.get(), std::nullopt);
    EXPECT_EQ(model->mentionSelection.get(), 0);

    // A switch resets them too, even with the cursor where it was.
    model->setComposerMenuDismissed("@:11:ann");
    model->mentionSelection.set(1);
    model->updateCaptureDraft("todo: call @ann", 15);
    EXPECT_EQ(model->captureMode.get(), CaptureMode::todo);
    EXPECT_EQ(model->composerMenuDismissed.get(), std::nullopt);
    EXPECT_EQ(model->mentionSelection.get(), 0);
}

TEST_F(DraftInsertionTest, TheSameTextInAnotherNormalFormIsNoNewText) {
    model->updateCaptureDraft("caf\xC3\xA9", 4);  // é precomposed
    model->setComposerMenuDismissed("key");
    model->updateCaptureDraft("cafe\xCC\x81", 5);  // e and a combining acute
    EXPECT_EQ(model->captureDraft.get(), "cafe\xCC\x81");
    EXPECT_EQ(model->composerMenuDismissed.get(), "key");
}

// Random drafts and cursors, files coming and going: the cursor is always
// within the draft, the draft is the text or what follows its marker, and
// a mode once left behind never comes back.
TEST_F(DraftInsertionTest, RandomDraftsKeepTheCursorInsideAndNeverSwitchBack) {
    const std::vector<std::string> pieces = {"todo:", " ", "\t",  "await:", "waiting:",         "- ",
                                             "[ ]",   "x", "Ann", "\n",     "\xF0\x9F\x98\x80", "caf\xC3\xA9",
                                             "TODO",  "@", "#"};
    std::mt19937 random(20261217);
    for (int run = 0; run < 60; ++run) {
        model.reset();
        model = parts.makeModel();
        for (int step = 0; step < 40; ++step) {
            std::string text;
            const int count = std::uniform_int_distribution<int>(0, 6)(random);
            for (int piece = 0; piece < count; ++piece) {
                text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
            }
            const auto length = static_cast<std::int64_t>(text::utf16Length(text));
            const std::int64_t cursor = std::uniform_int_distribution<std::int64_t>(-3, length + 3)(random);
            if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
                if (model->pendingFiles->empty()) {
                    addPendingFile();
                } else {
                    model->pendingFiles.set({});
                }
            }
            const CaptureMode before = model->captureMode.get();

            model->updateCaptureDraft(text, cursor);

            SCOPED_TRACE(text + " @" + std::to_string(cursor));
            const CaptureMode after = model->captureMode.get();
            if (before != CaptureMode::thought) {
                ASSERT_EQ(after, before);
            }
            const std::string& draft = model->captureDraft.get();
            if (after == before) {
                ASSERT_EQ(draft, text);
            } else {
                ASSERT_LE(draft.size(), text.size());
                ASSERT_EQ(text.substr(text.size() - draft.size()), draft);
            }
            ASSERT_GE(model->captureCursor.get(), 0);
            ASSERT_LE(model->captureCursor.get(), static_cast<std::int64_t>(text::utf16Length(draft)));
        }
    }
}

}  // namespace draft_insertion_tests
}  // namespace vevu
