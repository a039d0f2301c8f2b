// The row of controls at the top of the thought editor, wherever the editor
// is: "Stream" (only when the editor has a way back), the thought's brain
// with its move menu, then at the right Focus, Pin (not for an archived or
// locked thought), Share ("Copy" and "Email") and More ("Open in New
// Window" outside the thought's own window; "Archive" or "Unarchive" and
// "Delete…" unless locked). Focus, Pin and Share show their images only,
// More its title beside its image. Every button is named by its label, with
// its help text as the tool tip, and is reached with Tab; the menus open
// with Space and Down.
//
// The bar keeps no copy of the thought: it redraws from the model, and each
// change goes to a model action started in a task of its own. What it reads
// and changes of the editor comes through ThoughtHeaderHost. Focus is the
// model's windowFocus in the main window and the editor's own flag
// elsewhere; in a thought's own window it also takes that window full
// screen and back (FocusWindow). Ctrl+Shift+Return toggles it anywhere in
// the bar's window.
//
// "Delete…" asks first (deleteAlert); deleting makes the editor forget the
// loaded thought before the delete starts, so no later save of the editor
// writes to it, clears the main window's open thought when it is this one,
// and closes the thought's own window. Main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/common/ScreenSeams.hpp"
#include "Vevu/screens/thought/header/ThoughtHeaderFacts.hpp"

class QMenu;
class QMessageBox;
class QPushButton;

namespace vevu {

class FocusWindow;
class HeaderMenuButton;
class ThoughtBrainMenu;

// What the bar reads and changes of the editor that shows it.
struct ThoughtHeaderHost {
    // Back to the stream; empty: no "Stream" button.
    std::function<void()> back;
    // The editor fills a thought's own window: focus takes it full screen,
    // and a delete closes it.
    bool ownWindow = false;
    // The editor is the main window's detail pane: focus is the model's.
    bool mainWindow = false;
    // The editor's focus flag outside the main window; empty: the bar keeps
    // one of its own.
    std::function<bool()> localFocus;
    std::function<void(bool)> setLocalFocus;
    // Drops the editor's loaded thought, so that nothing more is saved for it.
    std::function<void()> forgetLoaded;
    // What the editor shows now, drafts included; empty: the stored thought's.
    std::function<std::string()> plainText;
    std::function<std::string()> titleText;
    // Opens the thought in a window of its own; empty: the app's window
    // manager, when there is one.
    std::function<void(const std::string& noteId)> openInNewWindow;
    // Closes the thought's own window; empty: the app's window manager, when
    // there is one.
    std::function<void(const std::string& noteId)> closeOwnWindow;
};

class ThoughtHeaderBar : public QWidget {
public:
    static constexpr int spacing = 10;
    static constexpr int horizontalPadding = 28;
    static constexpr int verticalPadding = 12;

    static constexpr const char* deleteTitle = "Delete this thought?";
    static constexpr const char* deleteMessage = "It's removed from every device, with its files.";

    // Copies and e-mails through the app's own seams.
    ThoughtHeaderBar(AppModel& model, std::string noteId, ThoughtHeaderHost host, QWidget* parent = nullptr);
    ThoughtHeaderBar(AppModel& model, std::string noteId, ThoughtHeaderHost host, ScreenSeams seams,
                     QWidget* parent = nullptr);
    ~ThoughtHeaderBar() override;
    ThoughtHeaderBar(const ThoughtHeaderBar&) = delete;
    ThoughtHeaderBar& operator=(const ThoughtHeaderBar&) = delete;

    // Shows another thought (the editor re-targets).
    void setNoteId(std::string noteId);
    [[nodiscard]] const std::string& noteId() const { return noteId_; }

    // The focus command: flips focus and, in a thought's own window, takes
    // the window into full screen or out of it.
    void toggleFocus();
    [[nodiscard]] bool focused() const;
    // The editor changed its focus flag itself: the Focus button follows.
    void showFocus();
    // The window focus took full screen; null when none.
    [[nodiscard]] QWidget* focusWindow() const;

    // Opens the delete alert ("Delete…"), or gives the one already open;
    // null when the thought is gone or locked.
    QMessageBox* confirmDelete();
    // The open delete alert; null when none.
    [[nodiscard]] QMessageBox* deleteAlert() const;

    // What Share hands on now: what the editor shows, unsaved edits
    // included, with the title trimmed as its save trims it.
    [[nodiscard]] std::string shareText() const;

    // The controls; the back and pin buttons are null or hidden when not shown.
    [[nodiscard]] QPushButton* backButton() const { return back_; }
    [[nodiscard]] ThoughtBrainMenu& brainMenu() const { return *brain_; }
    [[nodiscard]] QPushButton& focusButton() const { return *focus_; }
    [[nodiscard]] QPushButton& pinButton() const { return *pin_; }
    [[nodiscard]] HeaderMenuButton& shareButton() const { return *share_; }
    [[nodiscard]] HeaderMenuButton& moreButton() const { return *more_; }
    [[nodiscard]] QMenu& shareMenu() const;
    [[nodiscard]] QMenu& moreMenu() const;

    // The Focus button's help text for where the editor is and its state.
    [[nodiscard]] static QString focusHelp(bool mainWindow, bool ownWindow, bool focused);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void redraw();
    void showIcons();
    void setLocalFocus(bool on);
    [[nodiscard]] bool localFocus() const;
    void fillShareMenu();
    void fillMoreMenu();
    void togglePin();
    void setArchived(bool archived);
    void openInNewWindow();
    void deleteThought(bool keepLinkedTodos);
    void copyShareText();
    void emailShareText();

    AppModel& model_;
    std::string noteId_;
    ThoughtHeaderHost host_;
    ScreenSeams seams_;
    std::optional<thought_header::NoteFacts> facts_;
    bool ownFocus_ = false;  // the focus flag when the host keeps none

    QPushButton* back_ = nullptr;
    ThoughtBrainMenu* brain_;
    QPushButton* focus_;
    QPushButton* pin_;
    HeaderMenuButton* share_;
    HeaderMenuButton* more_;
    FocusWindow* focusWindow_;
    QPointer<QMessageBox> deleteAlert_;
    ScreenRedraws redraws_;
};

}  // namespace vevu
