#include "Vevu/shell/windows/TemplatesMenu.hpp"

#include <QAction>
#include <QEvent>
#include <QPointer>

#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/shell/windows/ToolbarIcon.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "Vevu/shell/windows/WindowSettings.hpp"
#include "kit/CallSoon.hpp"
#include "kit/PlainText.hpp"

namespace vevu {

namespace {

const QString menuSymbol = QStringLiteral("list.bullet.rectangle");
const QString editSymbol = QStringLiteral("slider.horizontal.3");

// Takes the id by value, since the coroutine may run on after the caller's string is gone. The
// model is held by reference and must outlive the task.
async::Task<> createAndOpen(AppModel& model, std::string templateId) {
    const std::optional<std::string> todoId = co_await model.createTodo(std::move(templateId));
    if (todoId) model.setWindowTodoId(*todoId);
}

}  // namespace

TemplatesMenu::TemplatesMenu(AppModel& model, QWidget* parent) : QMenu(parent), model_(model) {
    setObjectName("TemplatesMenu");
    setTitle(QStringLiteral("Templates"));
    menuAction()->setToolTip(QStringLiteral("Todo templates"));
    menuAction()->setIcon(toolbarIcon(menuSymbol, *this));
    refill();
    observations_.push_back(
        observeOnMain<std::vector<TodoTemplate>>(*this, model_.todoTemplates, [this](const std::vector<TodoTemplate>&) {
            // Not while the menu is open: its rows stay as the user saw them.
            if (!isVisible()) refill();
        }));
    // Also picks up a change that the observation skipped while the menu was open.
    connect(this, &QMenu::aboutToShow, this, [this] { refill(); });
}

void TemplatesMenu::refill() {
    // Deletes the actions the menu owns, so a pointer to a row must not be kept across a refill.
    clear();
    const std::vector<TodoTemplate>& templates = model_.todoTemplates.get();
    if (!templates.empty()) {
        addSection(QStringLiteral("New todo from"));
        for (const TodoTemplate& each : templates) {
            // The id is copied, because the model's list may be replaced before the row is
            // clicked.
            addAction(mnemonicSafe(QString::fromStdString(each.name)), this, [this, id = each.id] { createFrom(id); });
        }
    }
    QAction* edit = addAction(toolbarIcon(editSymbol, *this), QStringLiteral("Edit Templates…"));
    connect(edit, &QAction::triggered, this, [this] { editTemplates(); });
}

void TemplatesMenu::createFrom(const std::string& templateId) {
    (void)async::spawn(model_.runtime(), createAndOpen(model_, templateId));
}

void TemplatesMenu::editTemplates() {
    if (VevuWindows::shared.isNull()) return;
    // Stored before the window is shown, since showSettings() makes it follow the stored pane.
    model_.settings().set(WindowSettings::paneSettingsKey,
                          std::string(WindowSettings::rawValue(WindowSettings::Pane::templates)));
    // The settings window may take the activation: after the menu closed.
    callSoon(*this, [] {
        // Looked up again: the manager may have gone by the time this runs.
        if (VevuWindows* windows = VevuWindows::shared) windows->showSettings();
    });
}

void TemplatesMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) menuAction()->setIcon(toolbarIcon(menuSymbol, *this));
    QMenu::changeEvent(event);
}

}  // namespace vevu
