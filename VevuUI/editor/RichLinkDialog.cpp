/*
 * Builds the link prompt's window once, then only switches it between a new and an existing link.
 * The constructor makes the widgets, lays them out and ends in the new-link state; setExisting()
 * later changes titles and button visibility together. Only "Cancel" is connected here, so whoever
 * uses the dialog must connect the other buttons.
 */
#include "editor/RichLinkDialog.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

#include "kit/Colors.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

constexpr int fieldWidth = 280;
constexpr int margin = 16;
constexpr int rowSpacing = 12;

[[nodiscard]] QString titleFor(bool existing) {
    return existing ? QStringLiteral("Edit link") : QStringLiteral("Add link");
}

}  // namespace

RichLinkDialog::RichLinkDialog(QWidget* parent)
    : QDialog(parent),
      title_(new TextLabel(titleFor(false), TextStyle::headline)),
      field_(new QLineEdit),
      save_(new QPushButton(QStringLiteral("Save"))),
      open_(new QPushButton(QStringLiteral("Open"))),
      remove_(new QPushButton(QStringLiteral("Remove link"))),
      cancel_(new QPushButton(QStringLiteral("Cancel"))) {
    setWindowTitle(titleFor(false));
    field_->setPlaceholderText(QStringLiteral("https://"));
    field_->setInputMethodHints(Qt::ImhNoPredictiveText);
    field_->setMinimumWidth(fieldWidth);
    // Qt cuts typed text at 32,767 characters by default; a long link must
    // come back whole.
    field_->setMaxLength(std::numeric_limits<int>::max());
    field_->setAccessibleName(QStringLiteral("Link"));
    // Return in the field saves; the other buttons take no Return.
    save_->setDefault(true);
    for (QPushButton* button : {open_, remove_, cancel_}) button->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The widgets were made without a parent. The dialog owns them once its column has taken them
    // and this row.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {save_, open_, remove_, cancel_}) buttons->addWidget(button);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(rowSpacing);
    column->addWidget(title_);
    column->addWidget(field_);
    column->addLayout(buttons);
    paintRemoveButton();
    setExisting(false);
}

// Leaves the field's text alone, so the caller sets the address separately. It may run while the
// dialog is shown.
void RichLinkDialog::setExisting(bool existing) {
    existing_ = existing;
    setWindowTitle(titleFor(existing));
    title_->setText(titleFor(existing));
    open_->setVisible(existing);
    remove_->setVisible(existing);
}

void RichLinkDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The red is resolved against the dialog, so it is looked up again here. Only the button's own
    // palette is set, which sends the dialog no further PaletteChange.
    if (event->type() == QEvent::PaletteChange) paintRemoveButton();
}

void RichLinkDialog::paintRemoveButton() {
    QPalette palette = remove_->palette();
    palette.setColor(QPalette::ButtonText, roleColor(ColorRole::red, *this));
    remove_->setPalette(palette);
}

}  // namespace vevu
