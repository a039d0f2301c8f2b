// The screen on which one thought is read and edited: its title, its rich
// body with the format bar and the mention list, its tags and people, the
// todos made from it, its files and a footer saying when and from where it
// was vevued. It keeps the title and body being edited in a
// ThoughtEditorState, which saves them after a pause, when the editor is
// pointed at another thought and when it goes off screen; everything else
// follows the model at once and changes it only through the model's actions.
//
// A thought of a shared brain (or of a brain that is shared) is read-only
// here and says so; an archived one says so and offers "Unarchive". A
// thought the model does not hold shows "This thought is gone".
//
// Three places make one: a thought's own window (ownWindow: focus takes the
// window full screen, linked todos edit in a sheet over it), the main
// window's detail pane (mainWindow: focus is the model's windowFocus; a back
// action when the window is narrow) and the Today sheet (openTodo opens a
// linked todo in the sheet). One editor is pointed at another thought with
// setNoteId.
//
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/thought/LinkedTodoSheet.hpp"
#include "Vevu/screens/thought/ThoughtEditorState.hpp"
#include "Vevu/screens/todos/TodoScreenParts.hpp"

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace vevu {

class AddThoughtTodoField;
class BodyMentionMenu;
class EmptyStateView;
class IconTextButton;
class LinkedTodoRow;
class RichFormatBar;
class RichLinkPrompt;
class RichTextController;
class RichTextView;
class SymbolLabel;
class TextLabel;
class ThoughtFiles;
struct ThoughtHeaderHost;
class ThoughtLinksRow;
class TodoTitleField;
class VevuCard;

class ThoughtEditor : public QWidget {
    Q_OBJECT

public:
    struct Options {
        bool ownWindow = false;
        bool mainWindow = true;
        // Handed to the header bar; none hides "back".
        std::function<void()> back{};
        // Opens a linked todo where the editor sits (the Today sheet).
        std::function<void(const std::string& todoId)> openTodo{};
    };

    static constexpr int contentWidth = 680;
    static constexpr int columnPadding = 28;
    static constexpr int contentSpacing = 14;
    static constexpr int todoSectionHeight = 280;
    static constexpr int titleFontPixels = 26;
    static constexpr int bodyMinimumHeight = 120;

    inline static const QString goneTitle = QStringLiteral("This thought is gone");
    inline static const QString goneDescription = QStringLiteral("It may have been deleted on another device.");
    inline static const QString archivedText =
        QStringLiteral("Archived. It stays out of Stream until you unarchive it.");
    inline static const QString lockedText = QStringLiteral("Edit thoughts in a shared brain on the web.");
    inline static const QString bodyPlaceholder = QStringLiteral("Keep going. This is already vevued.");
    inline static const QString encryptedText = QStringLiteral("Encrypted on this computer before it syncs.");
    inline static const QString makeTodoTitle = QStringLiteral("Make this a todo");

    ThoughtEditor(AppModel& model, std::string noteId, Options options, QWidget* parent = nullptr);
    // `parts` gives the clock and the save pause's timers; the todo editor
    // a linked todo opens in uses them too.
    ThoughtEditor(AppModel& model, std::string noteId, Options options, TodoScreenParts parts,
                  QWidget* parent = nullptr);
    ~ThoughtEditor() override;

    [[nodiscard]] const std::string& noteId() const { return state_->noteId(); }
    // Saves what is unsaved of the thought shown so far and loads this one.
    void setNoteId(std::string noteId);
    [[nodiscard]] const Options& options() const { return options_; }

    // Replaces what a linked todo's sheet hosts (the todo editor).
    void setTodoSheetContent(LinkedTodoSheet::Content content);

    // --- What the header bar works on. ---
    // Placed above the content, owned by the editor; null removes it. The
    // editor makes its ThoughtHeaderBar itself.
    void setHeaderBar(QWidget* bar);
    [[nodiscard]] QWidget* headerBar() const { return headerBar_.data(); }
    // The focus flag outside the main window.
    [[nodiscard]] bool localFocus() const { return localFocus_; }
    void setLocalFocus(bool focus);
    // Nothing more is saved for the thought loaded now (it is being deleted).
    void forgetLoaded();
    // The body's and the title's text as shown now, unsaved edits included.
    [[nodiscard]] std::string plainText() const;
    [[nodiscard]] std::string titleText() const;

    // The model's windowFocus in the main window, the editor's own elsewhere.
    [[nodiscard]] bool focused() const;
    // Flips the focus flag; in a thought's own window focus also takes the
    // window full screen and leaving it leaves full screen.
    void toggleFocus();

    enum class Shows { gone, thought };
    [[nodiscard]] Shows shows() const { return shows_; }
    [[nodiscard]] const ThoughtEditorState& state() const { return *state_; }
    [[nodiscard]] RichTextController& bodyController() const { return *controller_; }

    [[nodiscard]] EmptyStateView& goneView() const { return *gone_; }
    [[nodiscard]] VevuCard& archivedCard() const { return *archived_; }
    [[nodiscard]] QPushButton& unarchiveButton() const { return *unarchive_; }
    [[nodiscard]] SymbolLabel& lockedLine() const { return *locked_; }
    [[nodiscard]] TodoTitleField& titleField() const { return *title_; }
    [[nodiscard]] ThoughtLinksRow& linksRow() const { return *links_; }
    [[nodiscard]] QScrollArea& todoScroll() const { return *todoScroll_; }
    [[nodiscard]] std::vector<LinkedTodoRow*> todoRows() const;
    [[nodiscard]] IconTextButton& hiddenTodosButton() const { return *hiddenTodos_; }
    [[nodiscard]] QPushButton& makeTodoButton() const { return *makeTodo_; }
    // Null while no todo may be added.
    [[nodiscard]] AddThoughtTodoField* addTodoField() const { return addTodo_; }
    [[nodiscard]] RichFormatBar& formatBar() const { return *formatBar_; }
    [[nodiscard]] RichTextView& body() const { return *body_; }
    [[nodiscard]] BodyMentionMenu* mentionMenu() const { return mention_; }
    [[nodiscard]] ThoughtFiles& files() const { return *files_; }
    [[nodiscard]] TextLabel& footerLine() const { return *footerLine_; }

    // "1 todo hidden. Show it", "3 todos hidden. Show them".
    [[nodiscard]] static QString hiddenTodosText(std::size_t count);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab walks title, links, linked todos, format bar, body, files.
    bool focusNextPrevChild(bool next) override;

private:
    struct Shown {
        Note note;
        std::optional<SharedBrainContents> shared;
        bool locked = false;
    };

    void build();
    // What the header bar reads and changes of this editor.
    [[nodiscard]] ThoughtHeaderHost headerHost();
    [[nodiscard]] QWidget* buildContentColumn();
    [[nodiscard]] QWidget* buildTodoSection();
    [[nodiscard]] QWidget* buildFooter();
    [[nodiscard]] QWidget* placed(QWidget* content, int horizontal, int top, int bottom);
    void placeColumns();
    [[nodiscard]] std::optional<Shown> shownNote() const;
    void redraw();
    void showThought(const Shown& shown);
    void showLinks(const Shown& shown);
    void showTodos(const Shown& shown);
    void showFiles(const Shown& shown);
    void fitTodoSection();
    void remakeAddTodoField(bool wanted);
    [[nodiscard]] std::vector<VaultPerson> peoplePool() const;
    [[nodiscard]] std::vector<QWidget*> focusOrder() const;
    // Runs a model action as a task of its own; the editor does not wait.
    void run(async::Task<> action);

    AppModel& model_;
    Options options_;
    TodoScreenParts parts_;
    LinkedTodoSheet::Content todoSheet_;
    RichTextController* controller_;
    std::unique_ptr<ThoughtEditorState> state_;
    Shows shows_ = Shows::gone;
    bool localFocus_ = false;
    bool onScreen_ = false;
    QPointer<QWidget> focusWindow_;
    // The thought whose files were last fetched, and the typed-links key.
    std::optional<std::string> fetchedFor_;
    std::string typedLinksKey_;

    QStackedLayout* pages_ = nullptr;
    QWidget* page_ = nullptr;
    QVBoxLayout* headerSlot_ = nullptr;
    QPointer<QWidget> headerBar_;
    std::vector<QHBoxLayout*> placedColumns_;
    EmptyStateView* gone_ = nullptr;
    VevuCard* archived_ = nullptr;
    QPushButton* unarchive_ = nullptr;
    SymbolLabel* locked_ = nullptr;
    TodoTitleField* title_ = nullptr;
    ThoughtLinksRow* links_ = nullptr;
    QWidget* todoSection_ = nullptr;
    QScrollArea* todoScroll_ = nullptr;
    QWidget* todoRowsHolder_ = nullptr;
    QVBoxLayout* todoRowsLayout_ = nullptr;
    std::unordered_map<std::string, LinkedTodoRow*> rowsById_;
    std::vector<LinkedTodoRow*> rows_;
    IconTextButton* hiddenTodos_ = nullptr;
    QPushButton* makeTodo_ = nullptr;
    QVBoxLayout* addTodoSlot_ = nullptr;
    AddThoughtTodoField* addTodo_ = nullptr;
    QWidget* formatBarPlace_ = nullptr;
    RichFormatBar* formatBar_ = nullptr;
    RichTextView* body_ = nullptr;
    BodyMentionMenu* mention_ = nullptr;
    QWidget* filesPlace_ = nullptr;
    ThoughtFiles* files_ = nullptr;
    TextLabel* footerLine_ = nullptr;
    RichLinkPrompt* linkPrompt_ = nullptr;
    ScreenRedraws redraws_;
};

}  // namespace vevu
