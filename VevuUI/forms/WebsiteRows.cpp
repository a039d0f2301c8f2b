/*
 * Keeps a list of addresses and a row of widgets for each, matched by position. Edits and removals
 * change websites_ first and then report the whole list; setWebsites replaces the list without
 * reporting.
 */
#include "forms/WebsiteRows.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "forms/RemoveButton.hpp"

namespace vevu {

WebsiteRows::WebsiteRows(EditAction edit, QWidget* parent)
    : QWidget(parent), edit_(std::move(edit)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
}

// at() throws for a row out of range; a negative row becomes a huge index.
QLineEdit& WebsiteRows::field(int row) const { return *rows_.at(static_cast<std::size_t>(row)).field; }
RemoveButton& WebsiteRows::removeButton(int row) const { return *rows_.at(static_cast<std::size_t>(row)).removeButton; }

void WebsiteRows::setWebsites(std::vector<std::string> websites) {
    websites_ = std::move(websites);
    showWebsites();
}

void WebsiteRows::addRow() {
    // The position stays right for the row's lifetime, as rows are added and removed only at the
    // end, so the callbacks can capture it.
    const std::size_t index = rows_.size();
    auto* widget = new QWidget(this);
    auto* field = new QLineEdit(widget);
    field->setAccessibleName(tr("Website"));
    field->setPlaceholderText(QStringLiteral("https://"));
    field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
    auto* removeButton = new RemoveButton(
        tr("Remove website"),
        [this, index] {
            if (index >= websites_.size()) return;
            // Removing the middle of three moves the third address into the second row, and the
            // last row's widgets go, whichever button was pressed.
            websites_.erase(websites_.begin() + static_cast<std::ptrdiff_t>(index));
            showWebsites();
            report();
        },
        widget);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1, Qt::AlignVCenter);
    layout->addWidget(removeButton, 0, Qt::AlignVCenter);
    // textEdited comes from the user's editing, not from setText, so showWebsites causes no
    // report.
    connect(field, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        if (index >= websites_.size()) return;
        websites_[index] = text.toStdString();
        report();
    });
    layout_->addWidget(widget);
    widget->setVisible(true);
    rows_.push_back({widget, field, removeButton});
}

void WebsiteRows::showWebsites() {
    while (rows_.size() < websites_.size()) addRow();
    while (rows_.size() > websites_.size()) {
        // Hidden at once and deleted once the event that removed it is done.
        QWidget* widget = rows_.back().widget;
        widget->hide();
        layout_->removeWidget(widget);
        widget->deleteLater();
        rows_.pop_back();
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const QString text = QString::fromStdString(websites_[i]);
        // setText moves the cursor to the end, so a field that already holds the text is left
        // alone.
        if (rows_[i].field->text() != text) rows_[i].field->setText(text);
    }
}

void WebsiteRows::report() {
    if (edit_) edit_(websites_);
}

}  // namespace vevu
