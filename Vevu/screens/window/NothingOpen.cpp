/*
 * Stacks a logo, a message and a hint in the middle of the pane. The section decides the wording
 * of the message and whether the hint shows, and the constructor applies it through the same
 * setSection that later changes use.
 */
#include "Vevu/screens/window/NothingOpen.hpp"

#include <QVBoxLayout>

#include "kit/TextLabel.hpp"
#include "kit/VevuLogo.hpp"

namespace vevu {

NothingOpen::NothingOpen(const WindowSection& section, QWidget* parent)
    : QWidget(parent), message_(new TextLabel(this)), hint_(new TextLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    // This stretch and the equal one at the end share the spare height, which centres the block
    // vertically.
    layout->addStretch(1);
    auto* logo = new VevuLogo(VevuLogo::Style::mono, 56, this);
    logo->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    message_->setTextStyle(TextStyle::callout);
    message_->setColorRole(ColorRole::secondary);
    message_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(message_, 0, Qt::AlignHCenter);
    hint_->setTextStyle(TextStyle::caption);
    hint_->setColorRole(ColorRole::tertiary);
    hint_->setAlignment(Qt::AlignHCenter);
    hint_->setText(QStringLiteral("Double-click one to open it in its own window."));
    layout->addWidget(hint_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    setSection(section);
}

QString NothingOpen::messageFor(const WindowSection& section) {
    switch (section.kind) {
        case WindowSection::Kind::todos: return QStringLiteral("Pick a todo to edit it here.");
        case WindowSection::Kind::awaits: return QStringLiteral("Pick an Await to see it here.");
        default: return QStringLiteral("Pick a vevu to read it here.");
    }
}

void NothingOpen::setSection(const WindowSection& section) {
    message_->setText(messageFor(section));
    // The word "one" in the hint refers to the vevu in the default message, so the hint appears
    // only with that message. A section given its own case in messageFor needs a matching decision
    // here.
    const bool todoLike = section.kind == WindowSection::Kind::todos || section.kind == WindowSection::Kind::awaits;
    hint_->setVisible(!todoLike);
}

}  // namespace vevu
