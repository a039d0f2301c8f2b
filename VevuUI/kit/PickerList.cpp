/*
 * Lays out a search field above a scrolling column and reports what happens there through three
 * replaceable callbacks. Typing leads to the query callback, whose owner can answer with setRows;
 * Return and the add row lead to their own actions. The empty line and the add row are created
 * once and shown or hidden, whereas the rows are replaced on each setRows call.
 */
#include "kit/PickerList.hpp"

#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "kit/CallSoon.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/PickerRow.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

constexpr int emptyLinePadding = 8;
constexpr int addRowHorizontalPadding = 8;
constexpr int addRowVerticalPadding = 6;

}  // namespace

PickerList::PickerList(QString placeholder, QString empty, QWidget* parent)
    : QWidget(parent),
      search_(new QLineEdit),
      column_(new QVBoxLayout),
      empty_(new TextLabel(std::move(empty), TextStyle::footnote, ColorRole::secondary)),
      add_(new IconTextButton(QStringLiteral("plus"), QString(), ColorRole::accent, [this] {
          // Runs a local copy, so the function being executed survives if it replaces addAction_
          // or destroys the list. Without an action nothing happens.
          const std::function<void()> add = addAction_;
          if (add) add();
      })) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(padding, padding, padding, padding);
    outer->setSpacing(spacing);

    search_->setPlaceholderText(placeholder);
    search_->setAccessibleName(placeholder);
    search_->setInputMethodHints(Qt::ImhNoPredictiveText);
    search_->setClearButtonEnabled(false);
    outer->addWidget(search_);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* stack = new QWidget;
    stack->setLayout(column_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(rowSpacing);
    empty_->setContentsMargins(emptyLinePadding, emptyLinePadding, emptyLinePadding, emptyLinePadding);
    empty_->hide();
    add_->setPadding(
        QMargins(addRowHorizontalPadding, addRowVerticalPadding, addRowHorizontalPadding, addRowVerticalPadding));
    add_->hide();
    column_->addWidget(empty_);
    column_->addWidget(add_);
    // The stretch takes the spare height, so a few rows stay together at the top instead of
    // spreading out.
    column_->addStretch(1);
    // The scroll area takes ownership of the stack, whose layout has to be set before this call
    // for the content to show.
    scroll->setWidget(stack);
    outer->addWidget(scroll, 1);

    // textChanged also fires when setQuery alters the text, which textEdited would not; setting
    // the text it already has reports nothing.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (queryChanged_) queryChanged_(text);
    });
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        callSoon(*this, [this] {
            // A copy: the owner may destroy this list from inside.
            const std::function<void()> submit = submit_;
            if (submit) submit();
        });
    });
}

void PickerList::setOnQueryChanged(std::function<void(const QString&)> changed) { queryChanged_ = std::move(changed); }

void PickerList::setOnSubmit(std::function<void()> submit) { submit_ = std::move(submit); }

void PickerList::setOnAdd(std::function<void()> add) { addAction_ = std::move(add); }

QString PickerList::query() const { return search_->text(); }

void PickerList::setQuery(const QString& query) { search_->setText(query); }

void PickerList::setRows(std::vector<PickerRow*> rows, bool isEmpty, const std::optional<QString>& addLabel) {
    // Holds back painting until the new rows are in place, so no half-replaced column appears.
    setUpdatesEnabled(false);
    for (PickerRow* old : rows_) {
        column_->removeWidget(old);
        // A row may be the one whose click led here: it goes once its event
        // is handled.
        old->hide();
        old->deleteLater();
    }
    // The vector only refers to the rows; inserting them makes the column's widget their parent
    // and owner. Pass new rows each time, since those of the previous call are already due for
    // deletion.
    rows_ = std::move(rows);
    int index = 0;
    for (PickerRow* row : rows_) {
        // Counting from 0 puts the rows in order ahead of the empty line, the add row and the
        // stretch.
        column_->insertWidget(index++, row);
        // Shown and placed now, not when the layout next runs.
        if (isVisible()) row->show();
    }
    add_->setLabel(addLabel.value_or(QString()));
    add_->setVisible(addLabel.has_value());
    // The add row wins over the empty line: no rows with a label shows only the add row, no rows
    // without one shows the line.
    empty_->setVisible(isEmpty && !addLabel);
    column_->activate();
    setUpdatesEnabled(true);
}

void PickerList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    search_->setFocus(Qt::PopupFocusReason);
}

}  // namespace vevu
