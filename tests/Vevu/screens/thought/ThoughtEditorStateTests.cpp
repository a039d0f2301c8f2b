// The thought editor's save and adopt rules as a state machine, over a
// vault of plain values, an editor body the test types into, timers moved
// by hand and saves the test answers itself: when a save is handed over and
// with what, what a switch, a failed save or a stored change does, and a
// seeded random run of everything a user and other devices do.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Vevu/screens/thought/ThoughtEditorState.hpp"
#include "forms/OneShotTimer.hpp"
#include "richtext/PlainText.hpp"
#include "richtext/RichMarkdownImport.hpp"

namespace vevu {
namespace thought_editor_state_tests {

using namespace std::chrono_literals;
using DraftEdit = ThoughtEditorState::DraftEdit;
using Stored = ThoughtEditorState::Stored;

TipTapDoc doc(std::string_view text) { return RichMarkdown::toDoc(text); }
std::string textOf(const TipTapDoc& body) { return RichMarkdown::plainText(body); }

// One timer on a clock that moves only when the test moves it.
class HandTimer final : public OneShotTimer {
public:
    void start(std::chrono::milliseconds wait, std::function<void()> fire) override {
        due_ = now_ + wait;
        fire_ = std::move(fire);
    }
    void stop() override { due_.reset(); }
    [[nodiscard]] bool isActive() const override { return due_.has_value(); }

    void advance(std::chrono::milliseconds by) {
        now_ += by;
        if (due_ && *due_ <= now_) {
            due_.reset();
            fire_();
        }
    }

private:
    std::chrono::milliseconds now_{0};
    std::optional<std::chrono::milliseconds> due_;
    std::function<void()> fire_;
};

class ThoughtEditorStateTest : public ::testing::Test {
protected:
    struct Handed {
        DraftEdit draft;
        std::function<void(bool)> answer;
    };

    ThoughtEditorState& editor(std::string noteId) {
        state_ = std::make_unique<ThoughtEditorState>(
            std::move(noteId),
            [this](const std::string& id) -> std::optional<Stored> {
                const auto found = vault_.find(id);
                return found == vault_.end() ? std::nullopt : std::optional<Stored>(found->second);
            },
            [this](DraftEdit draft, std::function<void(bool)> answer) {
                handed_.push_back(Handed{std::move(draft), std::move(answer)});
            },
            ThoughtEditorState::BodyText{.load =
                                             [this](const TipTapDoc& body) {
                                                 shown_ = body;
                                                 ++loads_;
                                             },
                                         .document = [this]() -> const TipTapDoc& { return *shown_; }},
            [this] {
                auto timer = std::make_unique<HandTimer>();
                timer_ = timer.get();
                return timer;
            });
        state_->appear();
        return *state_;
    }

    void put(const std::string& id, std::string title, std::string_view body, bool locked = false) {
        vault_.insert_or_assign(id,
                                Stored{.title = std::move(title), .body = doc(body), .own = true, .locked = locked});
    }
    // The user types: the editor shows the text, the view reports an edit.
    void type(std::string_view text) {
        shown_ = doc(text);
        state_->userEdited();
    }
    void advance(std::chrono::milliseconds by) { timer_->advance(by); }
    // The model stores the save (or refuses it) and answers.
    void answer(std::size_t index, bool stored) {
        Handed& handed = handed_.at(index);
        if (stored) {
            Stored& note = vault_.at(handed.draft.id);
            if (handed.draft.title) note.title = *handed.draft.title;
            if (handed.draft.body) note.body = *handed.draft.body;
        }
        handed.answer(stored);
        state_->followModel();
    }
    [[nodiscard]] std::string shownText() const { return textOf(*shown_); }

    std::map<std::string, Stored> vault_;
    std::vector<Handed> handed_;
    std::optional<TipTapDoc> shown_;
    int loads_ = 0;
    HandTimer* timer_ = nullptr;
    std::unique_ptr<ThoughtEditorState> state_;
};

TEST_F(ThoughtEditorStateTest, LoadingAThoughtSavesNothing) {
    put("note-1", "Shopping", "Milk\n\nEggs");
    ThoughtEditorState& state = editor("note-1");
    EXPECT_EQ(state.loadedId(), "note-1");
    EXPECT_EQ(state.titleDraft(), "Shopping");
    EXPECT_EQ(shownText(), "Milk\nEggs");
    advance(5s);
    state.disappear();
    EXPECT_EQ(state.edits(), 0);
    EXPECT_TRUE(handed_.empty());
}

TEST_F(ThoughtEditorStateTest, ARetitleIsSavedTrimmedAfterAPauseAndWhiteSpaceAloneSavesNothing) {
    put("note-1", "Shopping", "Milk");
    ThoughtEditorState& state = editor("note-1");
    state.editTitle("  Groceries  ");
    advance(999ms);
    EXPECT_TRUE(handed_.empty());
    advance(1ms);
    ASSERT_EQ(handed_.size(), 1U);
    EXPECT_EQ(handed_[0].draft, (DraftEdit{.id = "note-1", .title = "Groceries", .body = std::nullopt, .edits = 0}));

    state.editTitle(" Shopping\n");
    vault_.at("note-1").title = "Shopping";
    advance(2s);
    EXPECT_EQ(handed_.size(), 1U);
}

TEST_F(ThoughtEditorStateTest, EachKeystrokePostponesTheSaveWhichCarriesItsEditCount) {
    put("note-1", "Plans", "Draft");
    ThoughtEditorState& state = editor("note-1");
    for (const char* text : {"Draft a", "Draft an", "Draft and"}) {
        type(text);
        advance(600ms);
    }
    EXPECT_TRUE(handed_.empty());
    advance(400ms);
    ASSERT_EQ(handed_.size(), 1U);
    EXPECT_EQ(handed_[0].draft.edits, 3);
    EXPECT_EQ(textOf(*handed_[0].draft.body), "Draft and");
    EXPECT_FALSE(handed_[0].draft.title);
    EXPECT_EQ(state.savedEdits(), 0);
    answer(0, true);
    EXPECT_EQ(state.savedEdits(), 3);
}

TEST_F(ThoughtEditorStateTest, ABodyChangedBackToItsStoredTextSavesNothing) {
    put("note-1", "Plans", "Draft");
    ThoughtEditorState& state = editor("note-1");
    type("Drafts");
    type("Draft");
    advance(1s);
    state.disappear();
    EXPECT_EQ(state.edits(), 2);
    EXPECT_EQ(state.savedEdits(), 0);
    EXPECT_TRUE(handed_.empty());
}

TEST_F(ThoughtEditorStateTest, ASwitchSavesTheThoughtLeftWithItsOwnTextAndALateAnswerChangesNothing) {
    put("note-1", "First", "one");
    put("note-2", "Second", "two");
    ThoughtEditorState& state = editor("note-1");
    type("one more");
    advance(500ms);
    state.switchTo("note-2");
    ASSERT_EQ(handed_.size(), 1U);
    EXPECT_EQ(handed_[0].draft.id, "note-1");
    EXPECT_EQ(textOf(*handed_[0].draft.body), "one more");
    EXPECT_EQ(state.loadedId(), "note-2");
    EXPECT_EQ(state.titleDraft(), "Second");
    EXPECT_EQ(shownText(), "two");
    answer(0, true);
    EXPECT_EQ(state.savedEdits(), 1) << "loading the second thought made its body the saved one";
    EXPECT_EQ(state.edits(), 1);
    advance(2s);
    EXPECT_EQ(handed_.size(), 1U) << "the second thought is clean";
    EXPECT_EQ(textOf(vault_.at("note-2").body), "two");
}

TEST_F(ThoughtEditorStateTest, GoingOffScreenSavesAtOnce) {
    put("note-1", "Plans", "Draft");
    ThoughtEditorState& state = editor("note-1");
    type("Draft two");
    state.disappear();
    ASSERT_EQ(handed_.size(), 1U);
    advance(2s);
    EXPECT_EQ(handed_.size(), 1U) << "the pause stopped with the editor";
    EXPECT_EQ(state.loadedId(), "note-1");
}

TEST_F(ThoughtEditorStateTest, AStoredChangeIsAdoptedOnlyWhileNoBodyEditIsUnsaved) {
    struct Case {
        const char* name;
        bool typeBody;
        const char* titleTyped;
        const char* expectTitle;
        const char* expectBody;
    };
    const std::vector<Case> cases{
        {"clean: both follow", false, nullptr, "Groceries", "Bread"},
        {"unsaved body: nothing follows", true, nullptr, "Shopping", "Milk and"},
        {"retitled only: the body follows, the title stays", false, "Errands", "Errands", "Bread"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        handed_.clear();
        put("note-1", "Shopping", "Milk");
        ThoughtEditorState& state = editor("note-1");
        if (one.typeBody) type("Milk and");
        if (one.titleTyped != nullptr) state.editTitle(one.titleTyped);
        put("note-1", "Groceries", "Bread");
        state.followModel();
        EXPECT_EQ(state.titleDraft(), one.expectTitle);
        EXPECT_EQ(shownText(), one.expectBody);
    }
}

TEST_F(ThoughtEditorStateTest, TheEchoOfASaveTrimsTheTitleDraftAndKeepsTheBodyAndCaret) {
    put("note-1", "Shopping", "Milk");
    ThoughtEditorState& state = editor("note-1");
    int adopted = 0;
    state.onTitleAdopted([&] { ++adopted; });
    state.editTitle("  Groceries ");
    type("Milk and bread");
    advance(1s);
    ASSERT_EQ(handed_.size(), 1U);
    const int loadsBefore = loads_;
    answer(0, true);
    EXPECT_EQ(state.titleDraft(), "Groceries");
    EXPECT_EQ(state.shownTitle(), "Groceries");
    EXPECT_EQ(adopted, 1);
    EXPECT_EQ(loads_, loadsBefore) << "the body shown is the stored one: no reload";
    advance(2s);
    EXPECT_EQ(handed_.size(), 1U);
}

TEST_F(ThoughtEditorStateTest, AFailedSaveKeepsTheEditsUnsavedSoAStoredChangeCannotReplaceThem) {
    put("note-1", "Plans", "Draft");
    ThoughtEditorState& state = editor("note-1");
    type("Draft with my words");
    advance(1s);
    ASSERT_EQ(handed_.size(), 1U);
    answer(0, false);
    EXPECT_EQ(state.savedEdits(), 0);

    put("note-1", "Plans", "Draft from the phone");
    state.followModel();
    EXPECT_EQ(shownText(), "Draft with my words");

    state.disappear();
    ASSERT_EQ(handed_.size(), 2U) << "the next trigger offers the body again";
    EXPECT_EQ(textOf(*handed_[1].draft.body), "Draft with my words");
}

TEST_F(ThoughtEditorStateTest, ARetitleUnderABodyThatLeadsWithTheTitleCarriesTheBody) {
    put("note-1", "Call mum", "Call mum\n\nabout Sunday");
    ThoughtEditorState& state = editor("note-1");
    EXPECT_TRUE(state.loadedBody()->lead);
    EXPECT_EQ(shownText(), "about Sunday");
    state.editTitle("Call mum back");
    advance(1s);
    ASSERT_EQ(handed_.size(), 1U);
    EXPECT_EQ(handed_[0].draft.title, "Call mum back");
    ASSERT_TRUE(handed_[0].draft.body);
    EXPECT_EQ(textOf(*handed_[0].draft.body), "Call mum back\nabout Sunday");
}

TEST_F(ThoughtEditorStateTest, NothingIsSavedForALockedGoneOrForgottenThought) {
    struct Case {
        const char* name;
        std::function<void(ThoughtEditorState&)> then;
    };
    const std::vector<Case> cases{
        {"locked", [this](ThoughtEditorState&) { vault_.at("note-1").locked = true; }},
        {"shared brain's own", [this](ThoughtEditorState&) { vault_.at("note-1").own = false; }},
        {"deleted elsewhere",
         [this](ThoughtEditorState& state) {
             vault_.erase("note-1");
             state.followModel();
         }},
        {"forgotten before a delete", [](ThoughtEditorState& state) { state.forgetLoaded(); }},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        handed_.clear();
        put("note-1", "Plans", "Draft");
        ThoughtEditorState& state = editor("note-1");
        state.editTitle("Plans for May");
        type("Draft edited");
        one.then(state);
        EXPECT_FALSE(state.draftEdit());
        advance(2s);
        state.disappear();
        EXPECT_TRUE(handed_.empty());
    }
}

TEST_F(ThoughtEditorStateTest, AThoughtThatTurnsUpLaterLoadsThen) {
    ThoughtEditorState& state = editor("note-9");
    EXPECT_FALSE(state.loadedId());
    put("note-9", "Later", "arrived");
    state.followModel();
    EXPECT_EQ(state.loadedId(), "note-9");
    EXPECT_EQ(shownText(), "arrived");
}

// Typing, retitles, switches, stored changes (echoes and other devices'
// edits), saves stored or refused, hides: no note ever holds another note's
// words, and every word typed stays in the editor, in a save on its way or
// in the vault. A word is allowed to go only with a refused save of a
// thought the editor has already left.
TEST_F(ThoughtEditorStateTest, RandomRunLosesNoTypedTextAndMixesNoThoughts) {
    const std::vector<std::string> ids{"note-a", "note-b", "note-c"};
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        handed_.clear();
        vault_.clear();
        for (const std::string& id : ids) put(id, id, id + ":start");
        ThoughtEditorState& state = editor(ids[0]);
        std::map<std::string, std::vector<std::string>> typed;
        std::set<std::string> excused;
        // Saves are answered in the order they were handed, as the model's
        // write queue runs them.
        std::size_t answered = 0;
        int word = 0;
        bool onScreen = true;
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        auto answerNext = [&](bool stored) {
            if (answered == handed_.size()) return;
            const DraftEdit draft = handed_[answered].draft;
            answer(answered++, stored);
            if (stored || state.loadedId() == draft.id || !draft.body) return;
            for (const std::string& token : typed[draft.id]) {
                if (textOf(*draft.body).find(token) != std::string::npos) excused.insert(token);
            }
        };
        for (int step = 0; step < 300; ++step) {
            switch (pick(8)) {
                case 0:
                case 1:
                    if (onScreen && state.loadedId()) {
                        const std::string token = *state.loadedId() + ":w" + std::to_string(++word);
                        type(shownText() + " " + token);
                        typed[*state.loadedId()].push_back(token);
                    }
                    break;
                case 2:
                    if (onScreen) state.editTitle(state.noteId() + (pick(2) == 0 ? " " : " renamed "));
                    break;
                case 3: {
                    const std::string& to = ids[pick(ids.size())];
                    // The write queue has long finished the saves of a
                    // thought by the time the user comes back to it.
                    while (std::any_of(handed_.begin() + static_cast<std::ptrdiff_t>(answered), handed_.end(),
                                       [&](const Handed& handed) { return handed.draft.id == to; })) {
                        answerNext(pick(4) != 0);
                    }
                    state.switchTo(to);
                    break;
                }
                case 4: {
                    Stored& note = vault_.at(ids[pick(ids.size())]);
                    note.body = doc(textOf(note.body) + " phone");
                    state.followModel();
                    break;
                }
                case 5: answerNext(pick(4) != 0); break;
                case 6:
                    if (onScreen) {
                        state.disappear();
                    } else {
                        state.appear();
                    }
                    onScreen = !onScreen;
                    break;
                default: advance(std::chrono::milliseconds(200 * (1 + pick(8)))); break;
            }
            for (const Handed& handed : handed_) {
                if (!handed.draft.body) continue;
                for (const std::string& id : ids) {
                    if (id == handed.draft.id) continue;
                    ASSERT_EQ(textOf(*handed.draft.body).find(id + ":"), std::string::npos)
                        << "a save of " << handed.draft.id << " carries words of " << id;
                }
            }
            for (const auto& [id, tokens] : typed) {
                for (const std::string& token : tokens) {
                    if (excused.contains(token)) continue;
                    bool kept = textOf(vault_.at(id).body).find(token) != std::string::npos ||
                                (state.loadedId() == id && shownText().find(token) != std::string::npos);
                    for (std::size_t i = 0; i < handed_.size() && !kept; ++i) {
                        const DraftEdit& draft = handed_[i].draft;
                        kept = i >= answered && draft.id == id && draft.body &&
                               textOf(*draft.body).find(token) != std::string::npos;
                    }
                    ASSERT_TRUE(kept) << token << " is lost at step " << step;
                }
            }
        }
    }
}

}  // namespace thought_editor_state_tests
}  // namespace vevu
