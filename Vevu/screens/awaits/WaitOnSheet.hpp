// The sheet that says what a todo or an await waits on and when to look at
// it again: any mix of people (a new one made on the spot from the search
// text), at most one calendar event, a free text, and the "Check on" and
// "Needed by" days. It never writes the todo itself: a submit hands one
// WaitOnInput, with all five fields, to the presenter's save action and
// closes the sheet once that returns. The only write of its own is a new
// person.
//
// Return in the search field adds or chooses from the search text and
// nothing more; anywhere else it presses the submit button. Escape cancels.
// The sheet is window-modal, deletes itself when closed, and follows the
// model's people, events, settings and lock while it is open; the todo it
// was opened for is read once.
//
//   auto* sheet = new WaitOnSheet(model, {.todo = todo, .title = "Waiting on", .submit = "Save",
//                                          .save = [&model](WaitOnInput input) -> async::Task<> {...}}, this);
//   sheet->open();
//
// Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/screens/awaits/WaitOnChoices.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace vevu {

class DayToggle;
class IconTextButton;
class PickerRow;
class SheetButtons;
class TextLabel;

class WaitOnSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 460;
    static constexpr int sheetHeight = 600;

    struct Inputs {
        Todo todo;       // as it was when the sheet was opened
        QString title;   // the window's title
        QString submit;  // the submit button's title
        std::function<async::Task<>(WaitOnInput)> save;
    };

    WaitOnSheet(AppModel& model, Inputs inputs, QWidget* parent = nullptr);
    ~WaitOnSheet() override;

    [[nodiscard]] const wait_on::Draft& draft() const { return draft_; }
    [[nodiscard]] bool saving() const { return saving_; }
    [[nodiscard]] const std::optional<QString>& problem() const { return problem_; }

    [[nodiscard]] QLineEdit& searchField() const { return *search_; }
    [[nodiscard]] std::vector<PickerRow*> personRows() const;
    // Null while the search text cannot become a person.
    [[nodiscard]] IconTextButton* addButton() const;
    [[nodiscard]] QComboBox& eventPicker() const { return *events_; }
    [[nodiscard]] QLineEdit& labelField() const { return *label_; }
    [[nodiscard]] DayToggle& checkOn() const { return *checkOn_; }
    [[nodiscard]] DayToggle& neededBy() const { return *neededBy_; }
    [[nodiscard]] TextLabel& dateFooter() const { return *dateFooter_; }
    [[nodiscard]] SheetButtons& buttons() const { return *buttons_; }

    // How often the sheet worked out its people (each one pass over them)
    // and its offered events: a keystroke in the search field costs one
    // people derivation and no events.
    struct Derivations {
        std::size_t people = 0;
        std::size_t events = 0;
    };
    [[nodiscard]] const Derivations& derivations() const { return derivations_; }

    // What Return in the search field does: adds the search text as a new
    // person when it may become one, else chooses (or unchooses) the first
    // listed person and clears the search text.
    void submitQuery();
    // Hands the input to the save action, then closes the sheet.
    void submitInput();

    inline static const QString peopleFooter = QStringLiteral("Any mix of these, or none. None at all parks it.");
    inline static const QString noCheckDate = QStringLiteral("No check date. Vevu won't remind you.");
    inline static const QString addFailed = QStringLiteral("Couldn't add that person. Try another name.");
    inline static const QString noEvent = QStringLiteral("No event");

private:
    void build();
    void redraw();
    void showPeople();
    void showEvents();
    void showDates();
    void showProblem();
    void addPerson();
    void eventChosen(int index);
    [[nodiscard]] double now() const;

    AppModel& model_;
    Inputs inputs_;
    wait_on::Draft draft_;
    // Who the vault held when the sheet opened: a chosen one of them gone
    // since is left out of the input.
    std::unordered_set<std::string> heldAtOpen_;
    bool saving_ = false;
    std::optional<QString> problem_;
    std::vector<CalendarEvent> offered_;
    Derivations derivations_;

    QLineEdit* search_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::vector<PickerRow*> personRows_;
    std::vector<std::string> personRowIds_;  // the person of each row
    IconTextButton* add_ = nullptr;
    QComboBox* events_ = nullptr;
    QStringList eventLabels_;  // what the picker holds, "No event" first
    QStringList eventIds_;
    QLineEdit* label_ = nullptr;
    DayToggle* checkOn_ = nullptr;
    DayToggle* neededBy_ = nullptr;
    TextLabel* dateFooter_ = nullptr;
    TextLabel* problemLine_ = nullptr;
    SheetButtons* buttons_ = nullptr;
    ScreenRedraws redraws_;
};

}  // namespace vevu
