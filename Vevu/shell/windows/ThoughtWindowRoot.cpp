/*
 * Holds one note's editor and keeps a title that follows the note. The constructor fills the
 * layout, computes the first title and then observes the notes; from there followNotes() emits
 * titleChanged when the title differs from the last one. The first title goes out without a
 * signal, so the creator of the window has to read title() itself.
 */
#include "Vevu/shell/windows/ThoughtWindowRoot.hpp"

#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/windows/WindowPlaceholder.hpp"
#include "kit/ScreenLook.hpp"

namespace vevu {

ThoughtWindowRoot::ThoughtWindowRoot(AppModel& model, std::string noteId, MakeEditor makeEditor, QWidget* parent)
    : QWidget(parent), model_(model), noteId_(std::move(noteId)), makeEditor_(std::move(makeEditor)) {
    setObjectName("ThoughtWindowRoot");
    vevuCanvas(*this);
    vevuTint(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeThoughtContent());
    title_ = titleFor(model_.notes.get(), noteId_);
    notesObservation_ = observeOnMain<std::vector<Note>>(*this, model_.notes, [this](const auto&) { followNotes(); });
}

// A note deleted while its window is open falls back to "Thought" this way.
QString ThoughtWindowRoot::titleFor(const std::vector<Note>& notes, const std::string& noteId) {
    const auto found = std::find_if(notes.begin(), notes.end(), [&](const Note& note) { return note.id == noteId; });
    if (found == notes.end() || found->title.empty()) return QStringLiteral("Thought");
    return QString::fromStdString(found->title);
}

QWidget* ThoughtWindowRoot::makeThoughtContent() {
    if (makeEditor_) return makeEditor_(noteId_);
    return makePlaceholderPage(QStringLiteral("Thought"));
}

void ThoughtWindowRoot::followNotes() {
    QString now = titleFor(model_.notes.get(), noteId_);
    // A change to another note also leads here and ends at this line.
    if (now == title_) return;
    title_ = std::move(now);
    emit titleChanged(title_);
}

}  // namespace vevu
