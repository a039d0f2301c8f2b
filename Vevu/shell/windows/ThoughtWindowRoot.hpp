// The root of a thought's own window: the thought's editor filling the
// window behind the account gate, on the product's canvas and tint, and the window's title, which is
// the thought's title while it has one and "Thought" when it is untitled or
// no thought has the id. The title follows renames. A thought window has no
// sidebar, search, toolbar or launch sequence of its own.
//
// Main thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "kit/ObserveOnMain.hpp"
#include "model/Note.hpp"

namespace vevu {

class AppModel;

class ThoughtWindowRoot final : public QWidget {
    Q_OBJECT
public:
    using MakeEditor = std::function<QWidget*(const std::string& noteId)>;

    // `makeEditor` builds the editor of the note (empty: a placeholder).
    ThoughtWindowRoot(AppModel& model, std::string noteId, MakeEditor makeEditor = {}, QWidget* parent = nullptr);

    [[nodiscard]] AppModel& model() const noexcept { return model_; }
    [[nodiscard]] const std::string& noteId() const noexcept { return noteId_; }
    // The window's title now.
    [[nodiscard]] const QString& title() const noexcept { return title_; }

    // The title of the first note with the id, when it has one; "Thought".
    [[nodiscard]] static QString titleFor(const std::vector<Note>& notes, const std::string& noteId);

    // The window's content once the vault is open: the note's editor.
    [[nodiscard]] QWidget* makeThoughtContent();

signals:
    void titleChanged(const QString& title);

private:
    void followNotes();

    AppModel& model_;
    std::string noteId_;
    MakeEditor makeEditor_;
    QString title_;
    // Last: cut before the content goes.
    Observation notesObservation_;
};

}  // namespace vevu
