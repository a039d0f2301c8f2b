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
    // The model stores the save (or refuses it) and answers. With
    // `shownFirst` the editor sees the stored change before the answer, as
    // the app's model does it (its catalog changes before the answer).
    void answer(std::size_t index, bool stored, bool shownFirst = false) {
        Handed& handed = handed_.at(index);
        if (stored) {
            Stored& note = vault_.at(handed.draft.id);
            if (handed.draft.title) note.title = *handed.draft.title;
            if (handed.draft.body) note.body = *handed.draft.body;
        }
        if (shownFirst) state_->followModel();
        handed.answer(stored);
        if (!shownFirst) state_->followModel();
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

    answer(0, true);
    state.editTitle(" Groceries\n");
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

TEST_F(ThoughtEditorStateTest, TheEchoSeenBeforeTheAnswerOfABodySaveTrimsTheTitleOnceTheAnswerComes) {
    put("note-1", "Shopping", "Milk");
    ThoughtEditorState& state = editor("note-1");
    int adopted = 0;
    state.onTitleAdopted([&] { ++adopted; });
    state.editTitle("  Groceries ");
    type("Milk and bread");
    advance(1s);
    ASSERT_EQ(handed_.size(), 1U);
    const int loadsBefore = loads_;
    answer(0, true, true);
    EXPECT_EQ(state.titleDraft(), "Groceries");
    EXPECT_EQ(adopted, 1);
    EXPECT_EQ(loads_, loadsBefore);
    EXPECT_EQ(state.savedEdits(), state.edits());
    EXPECT_EQ(state.heldDraft("note-1"), nullptr);
}

TEST_F(ThoughtEditorStateTest, AnOlderTitleComingBackDoesNotReplaceANewerOneOnItsWay) {
    put("note-1", "Plans", "Draft");
    ThoughtEditorState& state = editor("note-1");
    state.editTitle("Plans for May");
    advance(1s);
    state.editTitle("Plans");
    advance(1s);
    ASSERT_EQ(handed_.size(), 2U) << "the title typed back is saved: the first save would replace it";
    EXPECT_EQ(handed_[1].draft.title, "Plans");
    answer(0, true, true);
    EXPECT_EQ(state.titleDraft(), "Plans");
    answer(1, true, true);
    EXPECT_EQ(state.titleDraft(), "Plans");
    EXPECT_EQ(vault_.at("note-1").title, "Plans");
}

TEST_F(ThoughtEditorStateTest, AThoughtLoadedAgainShowsItsSaveStillOnItsWayOrRefusedAsUnsaved) {
    struct Case {
        const char* name;
        // Answered before the thought is loaded again, and how.
        std::optional<bool> answeredAway;
        // Answered after, and how.
        std::optional<bool> answeredBack;
        bool cleanAtEnd;
    };
    const std::vector<Case> cases{
        {"on its way, stored after", std::nullopt, true, true},
        {"on its way, refused after", std::nullopt, false, false},
        {"refused while away", false, std::nullopt, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        handed_.clear();
        put("note-1", "First", "one");
        put("note-2", "Second", "two");
        ThoughtEditorState& state = editor("note-1");
        state.editTitle("First draft");
        type("one more");
        state.switchTo("note-2");
        ASSERT_EQ(handed_.size(), 1U);
        if (one.answeredAway) answer(0, *one.answeredAway, true);
        state.switchTo("note-1");
        EXPECT_EQ(shownText(), "one more") << "the held text, not the older stored one";
        EXPECT_EQ(state.titleDraft(), "First draft");
        EXPECT_NE(state.savedEdits(), state.edits());
        if (one.answeredBack) answer(0, *one.answeredBack, true);
        EXPECT_EQ(state.savedEdits() == state.edits(), one.cleanAtEnd);
        advance(1s);
        if (one.cleanAtEnd) {
            EXPECT_EQ(handed_.size(), 1U) << "nothing is left to save";
            continue;
        }
        ASSERT_EQ(handed_.size(), 2U) << "the refused text is offered again";
        EXPECT_EQ(handed_[1].draft.title, "First draft");
        EXPECT_EQ(textOf(*handed_[1].draft.body), "one more");
        answer(1, true, true);
        EXPECT_EQ(state.savedEdits(), state.edits());
        EXPECT_EQ(state.heldDraft("note-1"), nullptr);
    }
}

TEST_F(ThoughtEditorStateTest, AHeldSaveIsDroppedOnceItsThoughtIsLockedOrItsTextStored) {
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "stored by another device");
        handed_.clear();
        put("note-1", "First", "one");
        put("note-2", "Second", "two");
        ThoughtEditorState& state = editor("note-1");
        type("one more");
        state.switchTo("note-2");
        answer(0, false);
        ASSERT_NE(state.heldDraft("note-1"), nullptr);
        put("note-1", "First", locked ? "one" : "one more", locked);
        state.switchTo("note-1");
        EXPECT_EQ(state.heldDraft("note-1"), nullptr);
        EXPECT_EQ(shownText(), locked ? "one" : "one more");
        EXPECT_EQ(state.savedEdits(), state.edits());
    }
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
// edits), saves stored or refused and answered before or after the editor
// sees them, hides: no note ever holds another note's words or title, every
// word typed stays in the editor, in a save on its way, in a held save or in
// the vault, and the title last typed is what the editor shows or what the
// thought will hold.
TEST_F(ThoughtEditorStateTest, RandomRunLosesNoTypedTextAndMixesNoThoughts) {
    const std::vector<std::string> ids{"note-a", "note-b", "note-c"};
    const auto trimmed = [](std::string title) {
        while (!title.empty() && title.back() == ' ') title.pop_back();
        while (!title.empty() && title.front() == ' ') title.erase(0, 1);
        return title;
    };
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        handed_.clear();
        vault_.clear();
        for (const std::string& id : ids) put(id, id, id + ":start");
        ThoughtEditorState& state = editor(ids[0]);
        std::map<std::string, std::vector<std::string>> typed;
        std::map<std::string, std::string> titled;
        // Saves are answered in the order they were handed, as the model's
        // write queue runs them.
        std::size_t answered = 0;
        int word = 0;
        bool onScreen = true;
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        auto answerNext = [&](bool stored) {
            if (answered == handed_.size()) return;
            answer(answered++, stored, pick(2) == 0);
        };
        auto mixesNoThoughts = [&](const DraftEdit& draft) {
            if (draft.title && draft.title->rfind(draft.id, 0) != 0) return false;
            if (!draft.body) return true;
            const std::string text = textOf(*draft.body);
            return std::none_of(ids.begin(), ids.end(), [&](const std::string& id) {
                return id != draft.id && text.find(id + ":") != std::string::npos;
            });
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
                    if (onScreen && state.loadedId()) {
                        const std::string title = state.noteId() + (pick(2) == 0 ? " " : " renamed ");
                        state.editTitle(title);
                        titled[state.noteId()] = trimmed(title);
                    }
                    break;
                case 3: state.switchTo(ids[pick(ids.size())]); break;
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
                ASSERT_TRUE(mixesNoThoughts(handed.draft)) << "a save of " << handed.draft.id << " at step " << step;
            }
            for (const std::string& id : ids) {
                const DraftEdit* held = state.heldDraft(id);
                if (held == nullptr) continue;
                ASSERT_EQ(held->id, id);
                ASSERT_TRUE(mixesNoThoughts(*held)) << "the held save of " << id << " at step " << step;
            }
            for (const auto& [id, tokens] : typed) {
                const DraftEdit* held = state.heldDraft(id);
                for (const std::string& token : tokens) {
                    const auto holds = [&](const std::optional<TipTapDoc>& body) {
                        return body && textOf(*body).find(token) != std::string::npos;
                    };
                    bool kept = holds(vault_.at(id).body) || (state.loadedId() == id && holds(shown_)) ||
                                (held != nullptr && holds(held->body));
                    for (std::size_t i = answered; i < handed_.size() && !kept; ++i) {
                        kept = handed_[i].draft.id == id && holds(handed_[i].draft.body);
                    }
                    ASSERT_TRUE(kept) << token << " is lost at step " << step;
                }
            }
            for (const auto& [id, title] : titled) {
                const DraftEdit* held = state.heldDraft(id);
                const std::string comes = held != nullptr && held->title ? *held->title : vault_.at(id).title;
                const std::string kept = state.loadedId() == id ? trimmed(state.titleDraft()) : comes;
                ASSERT_EQ(kept, title) << "the title of " << id << " at step " << step;
            }
        }
    }
}

}  // namespace thought_editor_state_tests
}  // namespace vevu
