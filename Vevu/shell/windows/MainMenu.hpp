// The app's main menu: Vevu, File, Edit, Format and Window, with their
// items and keys (Ctrl for Command, Alt for Option). The window manager's
// items call the manager; the others act on the window that has the
// activation or on the focused text field, as a desktop's own menu would.
//
// The menu is built once and shown as the main window's menu bar. Its keys
// work in every window of the manager (the actions are added to each), not
// in the panel. The enabled states of the items that depend on the model
// (Lock, Find, Sign Out, Open in New Window) follow its fields as they
// change; Check for Updates… is checked when the Vevu menu opens.
//
// Left out, having no counterpart here: Hide Others and Show All.
//
// Main thread only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "kit/ObserveOnMain.hpp"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vevu {

class VevuWindows;

class MainMenu final : public QObject {
    Q_OBJECT
public:
    struct Items {
        // Vevu
        QAction* about = nullptr;
        QAction* checkForUpdates = nullptr;
        QAction* settings = nullptr;
        QAction* lock = nullptr;
        QAction* signOut = nullptr;
        QAction* hide = nullptr;
        QAction* quit = nullptr;
        QAction* quitCompletely = nullptr;
        // File
        QAction* newVevu = nullptr;
        QAction* openInNewWindow = nullptr;
        QAction* close = nullptr;
        // Edit
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        QAction* cut = nullptr;
        QAction* copy = nullptr;
        QAction* paste = nullptr;
        QAction* selectAll = nullptr;
        QAction* find = nullptr;
        // Window
        QAction* minimize = nullptr;
        QAction* zoom = nullptr;
        QAction* showMain = nullptr;
        QAction* bringAllToFront = nullptr;
    };

    // Validate once the manager holds the menu: it answers for the items.
    explicit MainMenu(VevuWindows& windows);
    ~MainMenu() override;
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // The top-level menus in order: Vevu, File, Edit, Format, Window.
    [[nodiscard]] const std::vector<QMenu*>& menus() const noexcept { return menus_; }
    [[nodiscard]] const Items& items() const noexcept { return items_; }
    // Every item with a key, the Format menu's aside.
    [[nodiscard]] const std::vector<QAction*>& keyedItems() const noexcept { return keyed_; }

    // Shows the menus as the window's menu bar.
    void attachTo(QMenuBar& bar) const;
    // Makes the menu's keys work while the window has the activation.
    void addKeysTo(QWidget& window) const;
    // Sets every item of the manager's to what the manager says now.
    void validate();

private:
    QMenu* addMenu(const QString& title);
    QAction* addItem(QMenu& menu, const QString& title, const QKeySequence& keys);
    // An item the window manager answers: validated through it.
    QAction* addManagerItem(QMenu& menu, const QString& title, const QKeySequence& keys,
                            std::function<void(VevuWindows&)> action);
    void buildApplicationMenu();
    void buildFileMenu();
    void buildEditMenu();
    void buildFormatMenu();
    void buildWindowMenu();
    void followModel();

    VevuWindows& windows_;
    std::vector<std::unique_ptr<QMenu>> owned_;
    std::vector<QMenu*> menus_;
    std::vector<QAction*> managerItems_;
    std::vector<QAction*> keyed_;
    Items items_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
