// The editor of one todo template, as the templates pane shows it for the
// selected template: the template's name, the title of the todos made from
// it, its sub-items (each editable, removable and movable; one more added
// at a time) and "Delete Template…". There is no save button: the draft is
// written one second after the last change and at once when the editor goes
// away, and only when it differs from what the store last agreed with (see
// TemplateEditorState). A blank name shows "Name the template." and writes
// nothing; a sub-item without a title writes nothing until it has one.
//
// The editor writes nothing itself: it calls the model's template actions.
// Their answers reach it only while it lives; the save on leaving is handed
// to the model and outlives it.
//
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/templates/TemplateEditorState.hpp"
#include "forms/OneShotTimer.hpp"

class QLineEdit;
class QMessageBox;
class QScrollArea;

namespace vevu {

class AddSubItemField;
class IconTextButton;
class KeyedList;
class TemplateItemRow;
class TextLabel;

class TodoTemplateEditor : public QWidget {
public:
    static constexpr std::chrono::milliseconds saveWait{1000};

    inline static const QString nameFieldName = QStringLiteral("Template name");
    inline static const QString titleFieldName = QStringLiteral("Todo title");
    inline static const QString deleteTitle = QStringLiteral("Delete Template…");
    inline static const QString deleteQuestionTitle = QStringLiteral("Delete this template?");
    inline static const QString deleteQuestionMessage =
        QStringLiteral("Todos made from it stay. You just can't use it again.");
    inline static const QString deleteConfirm = QStringLiteral("Delete template");
    inline static const QString deleteKeep = QStringLiteral("Keep");
    inline static const QString orderHint = QStringLiteral("Drag them into order, or right-click one to move it.");

    TodoTemplateEditor(AppModel& model, std::string templateId, std::function<void()> onDelete,
                       OneShotTimerFactory timers = makePreciseOneShotTimer, QWidget* parent = nullptr);
    // Saves the draft at once, in a write the model finishes on its own.
    ~TodoTemplateEditor() override;
    TodoTemplateEditor(const TodoTemplateEditor&) = delete;
    TodoTemplateEditor& operator=(const TodoTemplateEditor&) = delete;

    [[nodiscard]] const std::string& templateId() const { return state_.templateId(); }
    [[nodiscard]] const TemplateEditorState& state() const { return state_; }

    [[nodiscard]] QLineEdit& nameField() const { return *name_; }
    [[nodiscard]] QLineEdit& titleField() const { return *title_; }
    [[nodiscard]] KeyedList& itemList() const { return *items_; }
    [[nodiscard]] TemplateItemRow* row(const std::string& itemId) const;
    [[nodiscard]] AddSubItemField& addField() const { return *add_; }
    [[nodiscard]] TextLabel& orderHintLabel() const { return *orderHint_; }
    [[nodiscard]] TextLabel& errorLabel() const { return *error_; }
    [[nodiscard]] IconTextButton& deleteButton() const { return *delete_; }
    // The delete question while it is open.
    [[nodiscard]] QMessageBox* deleteQuestion() const { return question_.data(); }
    // The auto-save wait is running.
    [[nodiscard]] bool savePending() const;

    // What the editor's controls run.
    void save();
    void addItem(const QString& title);
    void removeItem(const std::string& itemId);
    void moveItem(const std::string& itemId, int by);
    // A row dropped at `y` in the list's coordinates lands before the first
    // row whose middle lies below it.
    void dropItem(const std::string& itemId, int y);
    void askToDelete();
    void deleteTemplate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QWidget* buildForm();
    [[nodiscard]] std::optional<TodoTemplate> stored() const;
    // The draft changed: the wait starts again.
    void changed();
    void showDraft();
    void showRows();
    void showError();
    void deleteAnswered(const std::optional<std::string>& failure);

    AppModel& model_;
    TemplateEditorState state_;
    std::function<void()> onDelete_;
    std::unique_ptr<OneShotTimer> wait_;
    QScrollArea* scroll_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* title_ = nullptr;
    KeyedList* items_ = nullptr;
    AddSubItemField* add_ = nullptr;
    TextLabel* orderHint_ = nullptr;
    TextLabel* error_ = nullptr;
    IconTextButton* delete_ = nullptr;
    QPointer<QMessageBox> question_;
    ScreenRedraws follower_;
};

}  // namespace vevu
