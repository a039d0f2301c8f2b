/*
 * Stacks three rows that each follow one optional text of the model: the notice, the mailbox
 * notice and the error. Each change passes through show(), which fills and shows or hides its row,
 * then has updateVisibility() decide whether the whole widget takes any room. The rows are
 * independent, so from none to all three can be up at once.
 */
#include "Vevu/shell/account/Messages.hpp"

#include <QEvent>
#include <QVBoxLayout>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/MessageRow.hpp"
#include "Vevu/shell/account/PanelScreen.hpp"

namespace vevu {

Messages::Messages(AppModel& model, QWidget* parent)
    : QWidget(parent),
      notice_(new MessageRow(std::nullopt, TextStyle::footnote, ColorRole::forest)),
      mailbox_(new MessageRow(QString::fromLatin1(mailboxSymbol), TextStyle::footnote, ColorRole::accentText)),
      error_(new MessageRow(QString::fromLatin1(errorSymbol), TextStyle::footnote, ColorRole::accentText)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(PanelScreen::spacing);
    for (MessageRow* row : {notice_, mailbox_, error_}) layout->addWidget(row);

    using Line = std::optional<std::string>;
    // The rows were put in the layout above and so have a parent; showing one here does not open a
    // window.
    show(*notice_, model.notice.get());
    show(*mailbox_, model.mailboxNotice.get());
    show(*error_, model.errorMessage.get());
    observations_.push_back(
        observeOnMain<Line>(*this, model.notice, [this](const Line& text) { show(*notice_, text); }));
    observations_.push_back(
        observeOnMain<Line>(*this, model.mailboxNotice, [this](const Line& text) { show(*mailbox_, text); }));
    observations_.push_back(
        observeOnMain<Line>(*this, model.errorMessage, [this](const Line& text) { show(*error_, text); }));
}

Messages::~Messages() = default;

// An empty string is treated like no value, so the row is hidden rather than left as a blank line
// or a lone symbol.
void Messages::show(MessageRow& row, const std::optional<std::string>& text) {
    const bool present = text && !text->empty();
    row.setText(present ? QString::fromStdString(*text) : QString());
    row.setVisible(present);
    updateVisibility();
}

// isHidden() tells whether a row itself was hidden, whereas isVisible() is also false while a
// parent is not on screen. With isVisible() the widget, once hidden, would find no visible row and
// stay hidden.
void Messages::updateVisibility() {
    // Hidden, the line leaves no gap in the screen's column. A line without
    // a parent yet is never shown here: it would open as a window of its
    // own; it is shown with the screen it is placed in.
    const bool any = !notice_->isHidden() || !mailbox_->isHidden() || !error_->isHidden();
    if (parentWidget() || !any) setVisible(any);
}

void Messages::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Texts present at construction leave the widget hidden for want of a parent; this shows it
    // once it is placed.
    if (event->type() == QEvent::ParentChange) updateVisibility();
}

// Gives the texts from top to bottom, skipping hidden rows. It goes by isHidden() too, so the
// result does not depend on the screen being visible.
std::vector<QString> Messages::shownTexts() const {
    std::vector<QString> texts;
    for (const MessageRow* row : {notice_, mailbox_, error_}) {
        if (!row->isHidden()) texts.push_back(row->text());
    }
    return texts;
}

}  // namespace vevu
