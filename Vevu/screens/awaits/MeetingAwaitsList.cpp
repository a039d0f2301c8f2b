#include "Vevu/screens/awaits/MeetingAwaitsList.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Vevu/screens/awaits/RowButton.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

MeetingAwaitsList::MeetingAwaitsList(const MeetingAwaits& awaits, Open open, QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Awaits for this meeting"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(4);
    for (const MeetingAwait& item : awaits.items) {
        auto* button = new RowButton(this);
        auto* label = new QHBoxLayout(button);
        label->setContentsMargins(0, 0, 0, 0);
        label->setSpacing(6);
        const QString line = QString::fromStdString(item.line);
        label->addWidget(new SymbolView(QStringLiteral("hourglass"), TextStyle::caption, ColorRole::accentText, button,
                                        SymbolPlacement::onTextLine),
                         0, Qt::AlignTop);
        label->addWidget(new TextLabel(line, TextStyle::caption, ColorRole::accentText, button), 1);
        // Hides only the parts that exist by now, so the icon and the text must both be children
        // of the button before this call.
        button->quietParts();
        button->setSpokenName(line);
        // The id is copied into the handler, because item belongs to the caller's awaits and a
        // click comes long after the constructor returns.
        connect(button, &QAbstractButton::clicked, this, [open, id = item.todo.id] {
            if (open) open(id);
        });
        layout->addWidget(button);
        items_.push_back(button);
    }
    // A count of zero or less leaves more_ null, which is how moreLabel() tells callers that
    // nothing was cut.
    if (awaits.more >= 1) {
        more_ = new TextLabel(moreText(awaits.more), TextStyle::caption, ColorRole::secondary, this);
        auto* moreRow = new QHBoxLayout;
        moreRow->setContentsMargins(20, 0, 0, 0);
        moreRow->addWidget(more_);
        layout->addLayout(moreRow);
    }
}

QString MeetingAwaitsList::moreText(std::int64_t more) {
    return QStringLiteral("and %1 more").arg(static_cast<qlonglong>(more));
}

}  // namespace vevu
