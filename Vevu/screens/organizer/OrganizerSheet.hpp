// What the brain and tag editors share: a window-modal sheet of a fixed size
// holding a scrolling form over the sheet buttons, the name field with its
// footer, the busy flag and the failure line of the last save or removal,
// the removal confirmation, and the link to the web app's brains page.
//
// A save or removal runs as a model action: the sheet is busy until the
// model answers; an answer with a message keeps the sheet open and shows it
// in red under the name, and no message closes the sheet (accepted).
// "Cancel" and "Done" close it (rejected) without writing.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/common/ScreenSeams.hpp"

class QLineEdit;

namespace vevu {

class AppModel;
class FormColumn;
class FormSection;
class SheetButtons;
class TextLabel;

class OrganizerSheet : public QDialog {
public:
    // Opens an http or https address in the browser; false when nothing
    // took it. Editors made without one use the app's (defaultScreenSeams).
    using OpenAddress = decltype(ScreenSeams::openAddress);

    [[nodiscard]] bool isBusy() const { return busy_; }
    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }
    [[nodiscard]] SheetButtons& buttons() const { return *buttons_; }
    // Null for a read-only sheet.
    [[nodiscard]] QLineEdit* nameField() const { return nameField_; }
    [[nodiscard]] TextLabel* nameFooter() const { return nameFooter_; }
    // The removal confirmation while it shows.
    [[nodiscard]] QMessageBox* confirmation() const { return confirmation_.data(); }

protected:
    OrganizerSheet(AppModel& model, OpenAddress openAddress, QWidget* parent);

    [[nodiscard]] AppModel& model() const { return model_; }
    [[nodiscard]] FormColumn& form() const { return *form_; }
    [[nodiscard]] std::string webHost() const;

    // The name section: the field (named "Name", with the prompt and the
    // typed text) and a footer; Return in it saves through the sheet buttons.
    FormSection* addNameSection(const QString& header, const QString& prompt, const QString& text);
    // The buttons under the form; a sheet without saving has "Done" only.
    void addButtons(const QString& cancelTitle, bool canSave, int width, int height);

    // Starts a save or removal: busy until the model answers; a save first
    // clears the failure line.
    enum class Write { save, removal };
    void runWrite(Write kind, async::Task<std::optional<std::string>> write);
    // The confirmation alert; "Remove" runs `remove`, "Keep" only closes it.
    void confirmRemoval(const QString& title, const QString& message, std::function<void()> remove);
    // The web app's brains settings page, in the browser.
    void openBrainsPage();

    // Runs modelChanged on the event loop's next turn after any followed
    // field changed, once however many changed; `marked` runs at once with
    // each change of this field (to note what changed).
    template <class T>
    void follow(Observable<T>& field, std::function<void()> marked = {}) {
        redraws_.follow(field, std::move(marked));
    }
    // What the model's change means for the sheet.
    virtual void modelChanged() = 0;
    // The name, busy flag and failure line shown again.
    virtual void showNameState() = 0;

    // The save of the buttons and of Return in the name field.
    virtual void save() = 0;

private:
    AppModel& model_;
    OpenAddress openAddress_;
    FormColumn* form_;
    SheetButtons* buttons_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    TextLabel* nameFooter_ = nullptr;
    QPointer<QMessageBox> confirmation_;
    bool busy_ = false;
    std::optional<QString> failure_;
    // Last, so that its observations are cut first.
    ScreenRedraws redraws_;
};

}  // namespace vevu
