/*
 * Shows one attachment as a line of symbol, title and Play button above an optional transcript.
 * Data comes in through setItem, which stores the item and derives texts and visibility from it;
 * the stored copy later answers the click on Play. The constructor ends by passing an empty item
 * through setItem, so a symbol exists from the start. The divider is separate state, painted by
 * hand in a pixel that applyMargins reserves.
 */
#include "Vevu/composer/AttachmentRow.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "Vevu/composer/RecentFacts.hpp"
#include "Vevu/composer/ThoughtDetailText.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

constexpr int verticalPadding = 6;

QString iconOf(AttachmentKind kind) {
    switch (kind) {
        case AttachmentKind::image: return QStringLiteral("photo");
        case AttachmentKind::audio: return QStringLiteral("waveform");
        case AttachmentKind::file: break;
    }
    return QStringLiteral("doc");
}

}  // namespace

AttachmentRow::AttachmentRow(std::function<void(const std::string&)> play, QWidget* parent)
    : QWidget(parent), play_(std::move(play)), line_(new QHBoxLayout) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(4);
    line_->setContentsMargins(0, 0, 0, 0);
    line_->setSpacing(8);
    column->addLayout(line_);

    title_ = new TextLabel(QString(), TextStyle::callout, ColorRole::primary, this);
    title_->setLineLimit(1);
    // With its width hint ignored, a long title cannot force the row wider; the stretch of 1 gives
    // it what the symbol and button leave.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line_->addWidget(title_, 1, Qt::AlignVCenter);
    line_->addSpacing(8);
    playButton_ = new IconTextButton(
        QStringLiteral("play.fill"), QStringLiteral("Play"), ColorRole::accentText,
        [this] {
            // The id is read at the click, so the callback gets the item shown then.
            if (play_) play_(item_.id);
        },
        this);
    playButton_->setPadding(QMargins(6, 2, 6, 2));
    line_->addWidget(playButton_, 0, Qt::AlignVCenter);

    transcript_ = new ThoughtDetailText(TextStyle::callout, std::nullopt, ColorRole::secondary, this);
    column->addWidget(transcript_);
    applyMargins();
    setItem(AttachmentSummary{});
}

void AttachmentRow::setItem(const AttachmentSummary& item) {
    // Decided before item_ is overwritten, because it compares the old kind with the new; the null
    // check makes the first call build a symbol whatever the kind.
    const bool iconChanges = icon_ == nullptr || item.kind != item_.kind;
    item_ = item;
    if (iconChanges) showIcon();
    title_->setText(QString::fromStdString(RecentFacts::attachmentTitle(item)));
    playButton_->setVisible(item.canPlay);
    const bool hasTranscript = item.transcript && !item.transcript->empty();
    transcript_->setShownText(hasTranscript ? QString::fromStdString(*item.transcript) : QString());
    transcript_->setVisible(hasTranscript);
}

void AttachmentRow::showIcon() {
    // Deleting the widget also takes it out of the line, so the new symbol can go in at index 0,
    // left of the title. item_ must already hold the new item.
    delete icon_;
    const bool recording = item_.kind == AttachmentKind::audio;
    icon_ = new SymbolView(iconOf(item_.kind), TextStyle::callout, recording ? ColorRole::accent : ColorRole::secondary,
                           this);
    hideFromAccessibility(*icon_);
    line_->insertWidget(0, icon_, 0, Qt::AlignVCenter);
}

QString AttachmentRow::titleText() const { return title_->text(); }

QString AttachmentRow::iconName() const { return icon_->icon(); }

IconTextButton* AttachmentRow::playButton() const { return item_.canPlay ? playButton_ : nullptr; }

void AttachmentRow::setDividerBelow(bool shown) {
    if (shown == dividerBelow_) return;
    dividerBelow_ = shown;
    applyMargins();
    update();
}

void AttachmentRow::applyMargins() {
    // The bottom margin is 6, or 7 with a divider, so the painted line at height() - 1 stays clear
    // of the content.
    layout()->setContentsMargins(0, verticalPadding, 0, verticalPadding + (dividerBelow_ ? 1 : 0));
}

void AttachmentRow::paintEvent(QPaintEvent* /*event*/) {
    if (!dividerBelow_) return;
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), roleColor(ColorRole::separator, *this));
}

}  // namespace vevu
