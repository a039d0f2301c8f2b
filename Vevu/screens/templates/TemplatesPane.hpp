// The settings window's todo templates pane (680 x 460): on the left, a
// field and "New" that make a template from a typed name, the last failed
// make's message, and the templates in the model's order (or "No templates
// yet"); on the right, the editor of the selected template, or "Pick a
// template to edit it.". While the vault is locked the pane is only the
// locked notice, and an editor shown before goes (making its last save).
//
// The selection is a template id: set by a click, the arrow keys or a
// successful make, cleared by the editor's delete. A selected template that
// disappears otherwise (deleted on another device) keeps the id and shows
// the placeholder. Selecting another template replaces the editor by a new
// one; the old one saves on leaving.
//
// The pane writes nothing itself; the model's answers reach it only while it
// lives.
//
// Main thread only.
#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "forms/OneShotTimer.hpp"

class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace vevu {

class EmptyStateView;
class LazyCardList;
class LockedNotice;
class TemplateListRow;
class TextLabel;
class TodoTemplateEditor;

class TemplatesPane : public QWidget {
public:
    static constexpr QSize paneSize{680, 460};
    static constexpr int columnWidth = 260;
    static constexpr int padding = 16;
    static constexpr int spacing = 8;

    inline static const QString lockedSentence = QStringLiteral("Unlock Vevu to edit your todo templates.");
    inline static const QString namePrompt = QStringLiteral("Travel packing, grocery run…");
    inline static const QString newTitle = QStringLiteral("New");
    inline static const QString listCaption = QStringLiteral("Use one from the Templates menu on Todos.");
    inline static const QString emptyTitle = QStringLiteral("No templates yet");
    inline static const QString emptyIcon = QStringLiteral("checklist");
    inline static const QString emptyDescription =
        QStringLiteral("Name one above. Then list the sub-items you always need, like passport, charger, and meds.");
    inline static const QString pickPrompt = QStringLiteral("Pick a template to edit it.");

    // The editors' save waits come from `timers`.
    explicit TemplatesPane(AppModel& model, OneShotTimerFactory timers = makePreciseOneShotTimer,
                           QWidget* parent = nullptr);
    ~TemplatesPane() override;
    TemplatesPane(const TemplatesPane&) = delete;
    TemplatesPane& operator=(const TemplatesPane&) = delete;

    // Shows what the model holds now.
    void evaluate();
    // Makes a template from the typed name ("New" and Return).
    void create();
    // Selects a template (or nothing) as a click does.
    void select(std::optional<std::string> templateId);

    [[nodiscard]] const std::optional<std::string>& selection() const { return selection_; }
    [[nodiscard]] bool creating() const { return creating_; }
    [[nodiscard]] const std::optional<std::string>& error() const { return error_; }
    [[nodiscard]] bool showsLocked() const;
    [[nodiscard]] bool showsEmptyState() const;

    [[nodiscard]] QLineEdit& nameField() const { return *name_; }
    [[nodiscard]] QPushButton& newButton() const { return *new_; }
    [[nodiscard]] TextLabel& errorLabel() const { return *errorLabel_; }
    [[nodiscard]] LazyCardList& list() const { return *list_; }
    [[nodiscard]] TextLabel& caption() const { return *caption_; }
    [[nodiscard]] EmptyStateView& emptyState() const { return *empty_; }
    [[nodiscard]] LockedNotice& lockedNotice() const { return *locked_; }
    [[nodiscard]] TextLabel& placeholder() const { return *placeholder_; }
    // The editor shown now; null when none is.
    [[nodiscard]] TodoTemplateEditor* editor() const { return editor_; }
    // The list row of a template while it has a widget.
    [[nodiscard]] TemplateListRow* row(const std::string& templateId) const;

private:
    [[nodiscard]] QWidget* buildUnlocked();
    [[nodiscard]] QWidget* buildLeftColumn(QWidget& parent);
    [[nodiscard]] bool canCreate() const;
    void created(AppModel::MadeTemplate made);
    void showList();
    void showEditor();
    void dropEditor();

    AppModel& model_;
    OneShotTimerFactory timers_;
    // The templates the list's rows were made from: the list may build a
    // row (a scroll) after the model changed and before the next redraw.
    std::vector<TodoTemplate> shown_;
    std::optional<std::string> selection_;
    bool creating_ = false;
    std::optional<std::string> error_;

    QStackedWidget* pages_ = nullptr;
    LockedNotice* locked_ = nullptr;
    QWidget* unlocked_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* new_ = nullptr;
    TextLabel* errorLabel_ = nullptr;
    QStackedWidget* listPages_ = nullptr;
    QWidget* listBox_ = nullptr;
    LazyCardList* list_ = nullptr;
    TextLabel* caption_ = nullptr;
    EmptyStateView* empty_ = nullptr;
    QStackedWidget* right_ = nullptr;
    QWidget* placeholderPage_ = nullptr;
    TextLabel* placeholder_ = nullptr;
    TodoTemplateEditor* editor_ = nullptr;
    ScreenRedraws follower_;
};

}  // namespace vevu
