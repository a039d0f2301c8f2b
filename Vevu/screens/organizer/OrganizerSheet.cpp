/*
 * Builds the frame of an editor sheet and carries its writes from start to answer. A derived sheet
 * fills the form, adds the buttons and starts its tasks with runWrite, which keeps the busy flag
 * and the failure line and calls showNameState whenever they change. Model changes come in
 * separately, through the redraws, as modelChanged. Both calls are pure virtual here, so neither
 * may run before the derived sheet is constructed.
 */
#include "Vevu/screens/organizer/OrganizerSheet.hpp"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/screens/common/SheetButtons.hpp"
#include "forms/FormSection.hpp"
#include "identity/WebSettings.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

OrganizerSheet::OrganizerSheet(AppModel& model, OpenAddress openAddress, QWidget* parent)
    : QDialog(parent),
      model_(model),
      openAddress_(std::move(openAddress)),
      form_(new FormColumn(this)),
      redraws_(*this, [this] { modelChanged(); }) {
    setWindowModality(Qt::WindowModal);
    vevuCanvas(*this);
    vevuTint(*this);
    // Tab goes through the form's controls, not to the form itself.
    form_->setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch gives the form all the height that the buttons, added below it later, do not
    // take.
    column->addWidget(form_, 1);
}

std::string OrganizerSheet::webHost() const { return model_.identity->endpoints().webOrigin.host(); }

FormSection* OrganizerSheet::addNameSection(const QString& header, const QString& prompt, const QString& text) {
    // The footer is set by showNameState.
    auto* section = new FormSection(header, QStringLiteral(" "));
    nameField_ = new QLineEdit(text, section);
    nameField_->setAccessibleName(QStringLiteral("Name"));
    nameField_->setPlaceholderText(prompt);
    nameField_->setClearButtonEnabled(false);
    section->addRow(nameField_);
    nameFooter_ = section->footer();
    // Connected after the field has its starting text, so that text does not call showNameState
    // while the sheet is still being built.
    connect(nameField_, &QLineEdit::textChanged, this, [this] { showNameState(); });
    form_->addSection(section);
    return section;
}

// Has to run before buttons() is used, which dereferences the pointer set here. Without saving,
// onSave stays empty, and that is how SheetButtons learns of it.
void OrganizerSheet::addButtons(const QString& cancelTitle, bool canSave, int width, int height) {
    std::function<void()> onSave;
    if (canSave) onSave = [this] { save(); };
    buttons_ = new SheetButtons(
        cancelTitle, false, [this] { reject(); }, std::move(onSave), this);
    layout()->addWidget(buttons_);
    setFixedSize(width, height);
}

// The busy flag is set before showNameState so that the sheet shows it at once. A removal leaves
// an earlier failure line standing until its own answer comes. The answer counts as a failure when
// it holds a message at all, even an empty one; only nullopt accepts the sheet.
void OrganizerSheet::runWrite(Write kind, async::Task<std::optional<std::string>> write) {
    busy_ = true;
    if (kind == Write::save) failure_.reset();
    showNameState();
    startModelAction<std::optional<std::string>>(*this, model_, std::move(write),
                                                 [this](std::optional<std::string> message) {
                                                     busy_ = false;
                                                     if (!message) {
                                                         accept();
                                                         return;
                                                     }
                                                     failure_ = QString::fromStdString(*message);
                                                     showNameState();
                                                 });
}

void OrganizerSheet::confirmRemoval(const QString& title, const QString& message, std::function<void()> remove) {
    // One confirmation at a time. The box deletes itself on closing, which resets the QPointer and
    // lets the next one through.
    if (confirmation_) return;
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    // Markup characters in the title are shown as typed.
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    QPushButton* removeButton = box->addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
    vevuDestructive(*removeButton);
    QPushButton* keep = box->addButton(QStringLiteral("Keep"), QMessageBox::RejectRole);
    // Return and Escape both keep the item; removing takes a deliberate choice of the other
    // button.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    connect(box, &QMessageBox::buttonClicked, this,
            [removeButton, remove = std::move(remove)](QAbstractButton* chosen) {
                if (chosen == removeButton) remove();
            });
    confirmation_ = box;
    // Returns without waiting for the answer, which is why the removal travels as a callback.
    box->open();
}

// Without an opener nothing happens, and an address that nothing took is not reported.
void OrganizerSheet::openBrainsPage() {
    if (!openAddress_) return;
    const url::Url page = WebSettings(WebSettings::brains).url(model_.identity->endpoints().webOrigin);
    (void)openAddress_(page.text());
}

}  // namespace vevu
