// The parts around a thought's body: linked todo rows (open and overdue,
// proposed, done, locked), the files of a thought in each of their states,
// and the body's mention list below and above the caret.
#include <QLabel>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/gallery/screens/ScreenSample.hpp"
#include "Vevu/screens/thought/BodyMentionMenu.hpp"
#include "Vevu/screens/thought/LinkedTodoRow.hpp"
#include "Vevu/screens/thought/ThoughtFiles.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "gallery/Gallery.hpp"
#include "model/RichText.hpp"
#include "support/TodoFixtures.hpp"

namespace {

using vevu::AppModel;
using vevu::AttachmentKind;
using vevu::AttachmentSummary;
using vevu::Todo;
using vevu::TodoStatus;
using vevu::fixtures::SampleAppModel;

constexpr double hourMs = 3'600'000;

// Returns the pinned moment on each call instead of the running time, so due labels do not change
// between runs. It captures nothing and can outlive the function that made it.
vevu::CardClock sampleClock() {
    return [] {
        return vevu::CardMoment{.now = SampleAppModel::pinnedMs, .calendar = vevu::time::Calendar("America/New_York")};
    };
}

Todo sampleTodo(std::string id, std::string title, TodoStatus status, std::optional<double> dueIn) {
    Todo todo = vevu::fixtures::openTodoMadeAt(SampleAppModel::pinnedMs - hourMs, std::move(id), std::move(title));
    todo.status = std::move(status);
    if (dueIn) todo.dueAt = SampleAppModel::pinnedMs + *dueIn;
    return todo;
}

std::unique_ptr<QWidget> linkedTodoRows() {
    return vevu::gallery::screenSample({}, [](AppModel& model) {
        auto rows = std::make_unique<QWidget>();
        // Giving the container as parent installs the layout on it and hands over ownership, so
        // the raw pointer needs no delete.
        auto* column = new QVBoxLayout(rows.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        const std::vector<std::pair<Todo, bool>> shown{
            {sampleTodo("todo-g-1", "Send the invoice", TodoStatus::open(), -26 * hourMs), false},
            {sampleTodo("todo-g-2", "Book the venue", TodoStatus::open(), 3 * hourMs), false},
            {sampleTodo("todo-g-3", "Call the roofer about the leak", TodoStatus::proposed(), std::nullopt), false},
            {sampleTodo("todo-g-4", "Pay the rent", TodoStatus::done(), -2 * hourMs), false},
            {sampleTodo("todo-g-5", "Ask Anna for the slides", TodoStatus::open(), std::nullopt), true},
        };
        for (const auto& [todo, locked] : shown) {
            vevu::LinkedTodoRow::Options options;
            options.locked = locked;
            options.clock = sampleClock();
            // The layout sits on the container, so adding the row makes it a child of that
            // container, which then deletes it.
            column->addWidget(new vevu::LinkedTodoRow(model, todo, std::move(options)));
        }
        return rows;
    });
}

// here and downloading are separate flags. The samples use three pairs: on this machine, not here
// but downloading, and not here and idle. canPlay follows the kind alone, so an audio file that is
// not here is still marked playable.
AttachmentSummary sampleFile(std::string id, std::string filename, AttachmentKind kind, bool here, bool downloading) {
    AttachmentSummary file;
    file.id = std::move(id);
    file.filename = std::move(filename);
    file.kind = kind;
    file.canPlay = kind == AttachmentKind::audio;
    file.onThisMac = here;
    file.downloading = downloading;
    return file;
}

std::unique_ptr<QWidget> thoughtFiles() {
    return vevu::gallery::screenSample({}, [](AppModel& model) {
        return std::make_unique<vevu::ThoughtFiles>(
            model, std::vector<AttachmentSummary>{
                       sampleFile("att-g-1", "Floor plan.jpg", AttachmentKind::image, true, false),
                       sampleFile("att-g-2", "Lease agreement, signed copy for the landlord.pdf", AttachmentKind::file,
                                  false, true),
                       sampleFile("att-g-3", "Quote.pdf", AttachmentKind::file, false, false),
                       sampleFile("att-g-4", "Voice memo.m4a", AttachmentKind::audio, true, false),
                       sampleFile("att-g-5", "Kitchen call.m4a", AttachmentKind::audio, false, false),
                   });
    });
}

// A body with a mention being typed at `line` of twelve, the list shown as
// it is while the body has the focus.
class MentionSample : public QWidget {
public:
    // The order matters: the lookup for choices is installed first, then the text is loaded, the
    // caret placed and the focus reported, and the menu is made last over that finished state.
    // line counts from zero and must lie between 0 and 11, or no mention is written and the search
    // below finds nothing.
    MentionSample(AppModel& model, int line) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        controller_ = new vevu::RichTextController(this);
        // Holds the model by reference, so it must not be called once the model is gone; the
        // destructor removes it.
        controller_->mentionChoices = [&model](const vevu::ComposerToken& token) {
            return model.mentionChoices(token);
        };
        auto* view = new vevu::RichTextView(*controller_, this);
        view->setEditable(true);
        view->setFixedSize(360, 260);
        column->addWidget(view);
        std::string text;
        for (int index = 0; index < 12; ++index) {
            text += index == line ? std::string("Ideas for #") : "Notes, line " + std::to_string(index + 1);
            text += "\n";
        }
        controller_->load(vevu::RichText::plainToDoc(text));
        // The search returns the "#" as a selection whose caret is at its end. Clearing the
        // selection keeps that position, so the caret stands right after the sign, as if it had
        // just been typed. The text holds a single "#", so the first match is the right one.
        QTextCursor cursor = view->document()->find(QStringLiteral("#"));
        cursor.clearSelection();
        view->setTextCursor(cursor);
        // As the body reports it when it has the focus; the list made now
        // shows the choices at once.
        controller_->setFocused(true);
        new vevu::BodyMentionMenu(model, *view, &vevu::BodyMentionMenu::staysAsTypedText);
    }
    // The controller and view are children, deleted by the QWidget base destructor after this body
    // has run. The pointer is still valid here, and the lookup is dropped before the teardown of
    // the children could reach the model through it.
    ~MentionSample() override { controller_->mentionChoices = nullptr; }

private:
    // Owned through its Qt parent, not by this pointer; it is kept only so the destructor can
    // reach the controller.
    vevu::RichTextController* controller_;
};

std::unique_ptr<QWidget> mentionMenu(int line) {
    return vevu::gallery::screenSample(
        [](vevu::fixtures::VaultSeeder& seed) {
            seed.tag("Ideas");
            seed.tag("Interiors");
            seed.tag("Invoices");
        },
        [line](AppModel& model) { return std::make_unique<MentionSample>(model, line); });
}

vevu::gallery::Samples thoughtPartsSamples() {
    return {
        {"linkedTodoRows", [] { return linkedTodoRows(); }},
        {"files", [] { return thoughtFiles(); }},
        {"mentionBelowCaret", [] { return mentionMenu(1); }},
        {"mentionAboveCaret", [] { return mentionMenu(8); }},
    };
}

const vevu::gallery::Family family("ThoughtParts", thoughtPartsSamples);

}  // namespace
