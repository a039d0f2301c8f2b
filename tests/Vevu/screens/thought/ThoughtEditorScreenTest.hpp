// The thought editor's screen tests: the todo screens' fixture (the model
// signed in to the fake service, the save pause on its fake clock) with an
// editor opened and shown, thoughts seeded in the vault, and what the vault
// then holds read back.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "model/RichText.hpp"
#include "richtext/PlainText.hpp"
#include "support/NoteFixtures.hpp"
#include "support/VaultSeeds.hpp"
#include "tests/Vevu/screens/todos/TodoScreenTest.hpp"

namespace vevu::fixtures {

class ThoughtEditorScreenTest : public TodoScreenTest {
protected:
    void TearDown() override {
        editor_.reset();
        TodoScreenTest::TearDown();
    }

    ThoughtEditor& open(const std::string& noteId, ThoughtEditor::Options options = {}) {
        editor_ = std::make_unique<ThoughtEditor>(model(), noteId, std::move(options), screenParts());
        editor_->resize(900, 760);
        EXPECT_TRUE(showAndWait(*editor_));
        settle();
        return *editor_;
    }

    // Moves the fake clock and lets what it set off run, saves included.
    void pause(std::chrono::milliseconds by) {
        advance(by);
        settle();
        waitFor([] { return false; }, std::chrono::milliseconds(50));
    }

    // A thought made an hour ago with this title and these body paragraphs
    // (the body does not repeat the title unless asked to).
    Note thought(std::string title, std::string_view body, std::optional<std::string> brainId = std::nullopt) {
        Note note = blankNote("note-" + std::to_string(++madeThoughts_));
        note.title = std::move(title);
        note.body = RichText::plainToDoc(body);
        note.plainText = std::string(body);
        if (brainId) note.brainId = std::move(*brainId);
        note.createdAt = now() - 3'600'000;
        note.updatedAt = note.createdAt;
        return seedNote(note);
    }

    [[nodiscard]] std::optional<Note> stored(const std::string& id) const {
        for (const Note& note : model().notes.get()) {
            if (note.id == id) return note;
        }
        return std::nullopt;
    }
    [[nodiscard]] std::string storedTitle(const std::string& id) const {
        const std::optional<Note> note = stored(id);
        return note ? note->title : "gone";
    }
    [[nodiscard]] std::string storedText(const std::string& id) const {
        const std::optional<Note> note = stored(id);
        return note ? RichMarkdown::plainText(note->body) : "gone";
    }

    // Another device's version of the thought, as a sync brings it.
    void storeElsewhere(const Note& note) {
        VaultSnapshot snapshot = model().remoteSnapshot.get();
        std::vector<StoredNote> rows = snapshot.notes;
        std::erase_if(rows, [&](const StoredNote& row) { return row.id == note.id; });
        snapshot.notes = std::move(rows);
        seeds::addNote(snapshot, note, *model().dek.get());
        model().remoteSnapshot.set(std::move(snapshot));
        model().loadCatalog();
        settle();
    }

    std::unique_ptr<ThoughtEditor> editor_;

private:
    int madeThoughts_ = 0;
};

}  // namespace vevu::fixtures
