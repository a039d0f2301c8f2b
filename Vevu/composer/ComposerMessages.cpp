/*
 * Stacks three optional lines of text and shows only those that have something to say. The
 * constructor builds each line hidden and hides the whole widget. setMessages then passes every
 * text through showText, which fills and shows its line or hides it, and last decides from the
 * lines whether the widget itself shows.
 */
#include "Vevu/composer/ComposerMessages.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "kit/Utf8Text.hpp"

namespace vevu {
namespace {

// A symbol before wrapping text, both in the accent text colour.
QWidget* symbolLine(const QString& symbol, TextLabel*& text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new SymbolView(symbol, TextStyle::footnote, ColorRole::accentText, line), 0, Qt::AlignTop);
    text = new TextLabel(QString(), TextStyle::footnote, ColorRole::accentText, line);
    layout->addWidget(text, 1);
    line->hide();
    return line;
}

// A hidden line keeps its previous text, since the label is written only when there is something
// to show.
void showText(QWidget& line, TextLabel& label, const std::optional<std::string>& text) {
    const bool shows = text && !text->empty();
    if (shows) label.setText(toQString(*text));
    line.setVisible(shows);
}

}  // namespace

ComposerMessages::ComposerMessages(QWidget* parent)
    : QWidget(parent), notice_(new TextLabel(QString(), TextStyle::footnote, ColorRole::forest, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    notice_->hide();
    mailboxLine_ = symbolLine(QStringLiteral("tray.full"), mailbox_, this);
    errorLine_ = symbolLine(QStringLiteral("exclamationmark.circle.fill"), error_, this);
    layout->addWidget(notice_);
    layout->addWidget(mailboxLine_);
    layout->addWidget(errorLine_);
    hide();
}

void ComposerMessages::setMessages(const std::optional<std::string>& notice, const std::optional<std::string>& mailbox,
                                   const std::optional<std::string>& error) {
    // The notice has no symbol beside it, so its label is also the line to hide.
    showText(*notice_, *notice_, notice);
    showText(*mailboxLine_, *mailbox_, mailbox);
    showText(*errorLine_, *error_, error);
    // isHidden reads each line's own flag. isVisible would stay false for all three while this
    // widget is hidden, as it is after construction, and the widget could then never show itself.
    setVisible(!notice_->isHidden() || !mailboxLine_->isHidden() || !errorLine_->isHidden());
}

}  // namespace vevu
