/*
 * Makes the whole row a single button and fills its two labels through show(), which the
 * constructor calls last and which can be called again with another memory. A click passes the
 * callback given at construction to callSoon.
 */
#include "Vevu/screens/today/MemoryRow.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "kit/CallSoon.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

MemoryRow::MemoryRow(const TodayMemory& memory, std::function<void()> open, QWidget* parent)
    : RowButton(parent),
      title_(new TextLabel(QString(), TextStyle::callout, ColorRole::primary, this)),
      body_(new TextLabel(QString(), TextStyle::caption, ColorRole::secondary, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    row->addWidget(new SymbolView(QStringLiteral("note.text"), TextStyle::callout, ColorRole::secondary, this,
                                  SymbolPlacement::onTextLine),
                   0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_->setWeight(QFont::Medium);
    body_->setLineLimit(2);
    texts->addWidget(title_);
    texts->addWidget(body_);
    row->addLayout(texts, 1);
    quietParts();
    // The callback lives in this connection, not in a member, and the inner lambda copies it once
    // more. An empty one does nothing.
    connect(this, &QAbstractButton::clicked, this, [this, open = std::move(open)] {
        callSoon(*this, [open] {
            if (open) open();
        });
    });
    show(memory);
}

void MemoryRow::show(const TodayMemory& memory) {
    memory_ = memory;
    const QString title = QString::fromStdString(memory_.title);
    // A body equal to the title is hidden and not spoken twice. Title "Garden" with body "Plant
    // beans" is spoken as "Garden, Plant beans".
    const bool saysMore = !memory_.body.empty() && memory_.body != memory_.title;
    title_->setText(title);
    body_->setText(saysMore ? QString::fromStdString(memory_.body) : QString());
    body_->setVisible(saysMore);
    setSpokenName(saysMore ? title + QStringLiteral(", ") + body_->text() : title);
}

}  // namespace vevu
