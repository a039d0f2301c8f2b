/*
 * Keeps at most one editor sheet and one removal confirmation current, each paired with the
 * request it was opened for. A new request stores its value, lets go of the old window and opens
 * the next; a window the user closes clears its request through its finished signal. The handlers
 * compare their own window with the current pointer, so a late signal from a replaced window
 * leaves the newer request alone. Windows delete themselves on close, and the guarded pointers
 * turn null with them.
 */
#include "Vevu/shell/sidebar/OrganizeSheets.hpp"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "kit/PlainText.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {
namespace {

[[nodiscard]] QString sheetTitle(const OrganizeSheet& sheet) {
    switch (sheet.kind) {
        case OrganizeSheet::Kind::newBrain: return QStringLiteral("New Brain");
        case OrganizeSheet::Kind::brain: return QStringLiteral("Edit Brain");
        case OrganizeSheet::Kind::newTag: return QStringLiteral("New Tag");
        case OrganizeSheet::Kind::tag: return QStringLiteral("Edit Tag");
    }
    return {};
}

[[nodiscard]] QString sheetText(const OrganizeSheet& sheet) {
    const bool brains = sheet.kind == OrganizeSheet::Kind::newBrain || sheet.kind == OrganizeSheet::Kind::brain;
    return brains ? QStringLiteral("Editing brains is not available here yet.")
                  : QStringLiteral("Editing tags is not available here yet.");
}

// The removal is taken by value so that it lives in the coroutine's frame across the wait; a
// reference to the caller's copy could dangle by the time the model answers.
async::Task<> removeFromModel(AppModel& model, OrganizeRemoval removal) {
    const bool isBrain = std::holds_alternative<Brain>(removal);
    std::optional<std::string> failure;
    if (isBrain) {
        failure = co_await model.deleteBrain(std::get<Brain>(removal).id);
    } else {
        failure = co_await model.deleteTag(std::get<Tag>(removal).id);
    }
    if (failure) model.setErrorMessage(*failure);
}

}  // namespace

OrganizeSheets::OrganizeSheets(AppModel& model, QWidget& host, SheetMaker makeSheet)
    : QObject(&host), model_(model), host_(host), makeSheet_(std::move(makeSheet)) {}

OrganizeSheets::~OrganizeSheets() {
    // The windows have the host as parent, not this object, so they would otherwise stay open
    // after it. A window the host has already deleted reads as null here.
    if (sheet_) delete sheet_.data();
    if (confirmation_) delete confirmation_.data();
}

QString OrganizeSheets::removalTitle(const OrganizeRemoval& removal) {
    if (const auto* brain = std::get_if<Brain>(&removal)) {
        return QStringLiteral("Remove ") + QString::fromStdString(brain->name) + QStringLiteral("?");
    }
    return QStringLiteral("Remove #") + QString::fromStdString(std::get<Tag>(removal).name) + QStringLiteral("?");
}

QString OrganizeSheets::removalMessage(const OrganizeRemoval& removal) {
    if (std::holds_alternative<Brain>(removal)) {
        return QStringLiteral("Its vevus and todos move to Inbox. Brains nested in it move up a level.");
    }
    return QStringLiteral("It comes off every vevu and todo that has it. Tags nested in it move up a level.");
}

void OrganizeSheets::setEditing(std::optional<OrganizeSheet> sheet) {
    // Worked out before the move below empties the argument. The open window counts too: the same
    // id with no window opens a new one.
    const bool sameSheet = sheet && editing_ && sheet->id() == editing_->id() && sheet_;
    // Stored even when the window stays, so editing() gives the latest request, such as the same
    // brain with a new name.
    editing_ = std::move(sheet);
    if (sameSheet) return;
    closeSheet();
    if (editing_) openSheet(*editing_);
}

void OrganizeSheets::setRemoving(std::optional<OrganizeRemoval> removal) {
    // Unlike the sheet, a confirmation is replaced even for the same item, so its text matches the
    // removal now stored.
    removing_ = std::move(removal);
    if (confirmation_) {
        QMessageBox* open = confirmation_.data();
        // Let go of before closing, so the box's handlers do not reset the removal just stored
        // above.
        confirmation_ = nullptr;
        open->close();
    }
    if (removing_) openConfirmation(*removing_);
}

QDialog* OrganizeSheets::standInSheet(const OrganizeSheet& sheet) {
    auto* dialog = new QDialog(&host_);
    dialog->setWindowTitle(sheetTitle(sheet));
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(new TextLabel(sheetText(sheet), TextStyle::body, ColorRole::secondary, dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    return dialog;
}

void OrganizeSheets::openSheet(const OrganizeSheet& sheet) {
    // The maker's dialog is used at once, so it must not be null.
    QDialog* dialog = makeSheet_ ? makeSheet_(sheet, host_) : standInSheet(sheet);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // A replaced dialog finds another one or none here, and must not clear the request that
        // followed it.
        if (sheet_ != dialog) return;
        sheet_ = nullptr;
        editing_.reset();
    });
    sheet_ = dialog;
    // Opens without blocking: setEditing() returns while the sheet is up, and the finished handler
    // does the rest.
    dialog->open();
}

void OrganizeSheets::closeSheet() {
    if (!sheet_) return;
    QDialog* open = sheet_.data();
    // Cleared before close(), which can emit finished at once: editing_ may already hold the next
    // request, and the handler would reset it.
    sheet_ = nullptr;
    open->close();
}

QMessageBox* OrganizeSheets::makeConfirmation(const OrganizeRemoval& removal, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Warning);
    // The text holds names of brains and tags; as plain text, any markup in them shows as typed.
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(removalTitle(removal));
    box->setText(removalTitle(removal));
    box->setInformativeText(removalMessage(removal));
    // The role is what openConfirmation() tests to tell this button from Keep.
    QPushButton* remove = box->addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
    vevuDestructive(*remove);
    QPushButton* keep = box->addButton(QStringLiteral("Keep"), QMessageBox::RejectRole);
    // Enter and Escape both land on Keep, so removing takes a deliberate choice.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    return box;
}

void OrganizeSheets::openConfirmation(const OrganizeRemoval& removal) {
    QMessageBox* box = makeConfirmation(removal, &host_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The alert closes first; the removal runs on with the item it showed.
    connect(box, &QMessageBox::buttonClicked, this, [this, box, removal](QAbstractButton* chosen) {
        // A click and the finished signal can both arrive for one box; the first clears the state
        // and the other finds nothing to do. The lambda's own copy of the removal outlasts the
        // reset.
        if (confirmation_ == box) {
            confirmation_ = nullptr;
            removing_.reset();
        }
        if (box->buttonRole(chosen) != QMessageBox::DestructiveRole) return;
        AppModel& model = model_;
        // The task gets the model and a copy of the item, not this object, so it can finish after
        // the sheets are gone.
        async::spawn(model.runtime(), removeFromModel(model, removal));
    });
    connect(box, &QDialog::finished, this, [this, box] {
        if (confirmation_ != box) return;
        confirmation_ = nullptr;
        removing_.reset();
    });
    confirmation_ = box;
    box->open();
}

}  // namespace vevu
