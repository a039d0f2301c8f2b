// The main window's toolbar while the vault is open: the sidebar's show and
// hide control, then the section's group (the templates menu in Todos, the
// sort menu in the note sections while no search is active, "New Vevu" and
// "Lock"), then the search field bound to the model's search text with the
// section's prompt. The group follows the section and the search as they
// change; the sidebar control is the split view's to answer.
//
// The toolbar is added to the host window by its owner and goes with it.
// Its buttons act on the host's next turn, so an action that takes the
// toolbar away (a lock covers the window's content) never does so inside
// the click.
//
// Main thread only.
#pragma once

#include <QToolBar>

#include <vector>

#include "kit/ObserveOnMain.hpp"

class QAction;
class QLineEdit;

namespace vevu {

class AppModel;
class SortMenu;
class TemplatesMenu;

class WindowToolbar final : public QToolBar {
    Q_OBJECT
public:
    WindowToolbar(AppModel& model, QWidget& host);

    [[nodiscard]] QLineEdit& searchField() const noexcept { return *search_; }
    [[nodiscard]] QAction& sidebarAction() const noexcept { return *sidebar_; }
    [[nodiscard]] QAction& templatesAction() const noexcept { return *templatesAction_; }
    [[nodiscard]] QAction& sortAction() const noexcept { return *sortAction_; }
    [[nodiscard]] QAction& newVevuAction() const noexcept { return *newVevu_; }
    [[nodiscard]] QAction& lockAction() const noexcept { return *lock_; }
    [[nodiscard]] SortMenu& sortMenu() const noexcept { return *sortMenu_; }
    [[nodiscard]] TemplatesMenu& templatesMenu() const noexcept { return *templatesMenu_; }

    // Takes the keyboard focus into the search field.
    void focusSearch();

protected:
    void changeEvent(QEvent* event) override;

private:
    void addGroup();
    void addSearchField();
    QAction* addMenu(QMenu& menu);
    // The section's controls and the field's prompt, as the model stands.
    void refresh();
    void showQuery(const std::string& query);
    void refreshIcons();

    AppModel& model_;
    QWidget& host_;
    QAction* sidebar_ = nullptr;
    TemplatesMenu* templatesMenu_ = nullptr;
    SortMenu* sortMenu_ = nullptr;
    QAction* templatesAction_ = nullptr;
    QAction* sortAction_ = nullptr;
    QAction* newVevu_ = nullptr;
    QAction* lock_ = nullptr;
    QLineEdit* search_ = nullptr;
    // Last: cut before the controls go.
    std::vector<Observation> observations_;
};

}  // namespace vevu
