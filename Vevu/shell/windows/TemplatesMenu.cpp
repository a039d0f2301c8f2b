#include "Vevu/shell/windows/TemplatesMenu.hpp"

#include <QAction>
#include <QEvent>

#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/windows/ToolbarIcon.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "Vevu/shell/windows/WindowSettings.hpp"
#include "kit/CallSoon.hpp"

namespace vevu {

TemplatesMenu::TemplatesMenu(AppModel& model, QWidget* parent) : QMenu(parent), model_(model) {
    setObjectName("TemplatesMenu");
    setTitle(QStringLiteral("Templates"));
    menuAction()->setToolTip(QStringLiteral("Todo templates"));
    menuAction()->setIcon(toolbarIcon(QStringLiteral("list.bullet.rectangle"), *this));
    QAction* edit = addAction(QStringLiteral("Edit Templates…"));
    connect(edit, &QAction::triggered, this, [this] { editTemplates(); });
}

void TemplatesMenu::editTemplates() {
    model_.settings().set(WindowSettings::paneSettingsKey,
                          std::string(WindowSettings::rawValue(WindowSettings::Pane::templates)));
    // The settings window may take the activation: after the menu closed.
    callSoon(*this, [] {
        if (VevuWindows* windows = VevuWindows::shared) windows->showSettings();
    });
}

void TemplatesMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        menuAction()->setIcon(toolbarIcon(QStringLiteral("list.bullet.rectangle"), *this));
    }
    QMenu::changeEvent(event);
}

}  // namespace vevu
