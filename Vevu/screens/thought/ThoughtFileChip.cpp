/*
 * Builds a capsule button from one file summary and, when a new summary arrives, replaces only the
 * child widgets whose facts changed. The constructor and setFile both end in showFile, which
 * compares the previous summary with file_; a null previous summary means everything is built.
 * Icon, name, mark and Play share one row, and the positions they are inserted at keep that order.
 * Clicks and the accessible action meet in open(), which defers the owner's callback.
 */
#include "Vevu/screens/thought/ThoughtFileChip.hpp"

#include <QHBoxLayout>
#include <QPainter>

#include <utility>

#include "Vevu/screens/thought/DownloadingMark.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/CachedDiscs.hpp"
#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"
#include "kit/PlainText.hpp"
#include "kit/Shapes.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "kit/Utf8Text.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

constexpr TextStyle chipStyle = TextStyle::callout;

}  // namespace

ThoughtFileChip::ThoughtFileChip(AttachmentSummary file, Action onOpen, Action onPlay, QWidget* parent)
    : QAbstractButton(parent),
      file_(std::move(file)),
      open_(std::move(onOpen)),
      playAction_(std::move(onPlay)),
      row_(new QHBoxLayout(this)),
      name_(new TextLabel(QString(), chipStyle, ColorRole::primary, this)) {
    setFocusPolicy(Qt::StrongFocus);
    // Fixed both ways, so the chip keeps the size its row hints at; showFile calls updateGeometry
    // to have the parent layout ask again.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    row_->setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    row_->setSpacing(spacing);
    name_->setLineLimit(1);
    name_->setMaximumWidth(nameWidth);
    // The chip reads as one button: its name says it all.
    hideFromAccessibility(*name_);
    row_->addWidget(name_, 0, Qt::AlignVCenter);
    connect(this, &QAbstractButton::clicked, this, [this] { open(); });
    // Comes last because placing the mark looks up name_ in the row.
    showFile(nullptr);
}

void ThoughtFileChip::setFile(AttachmentSummary file) {
    // file_ is replaced first, since the show methods read it; the old value lives on only for the
    // comparison.
    const AttachmentSummary before = std::exchange(file_, std::move(file));
    showFile(&before);
}

ThoughtFileChip::Availability ThoughtFileChip::availabilityOf(const AttachmentSummary& file) {
    // Downloading wins: a file with both flags set still shows the ring.
    if (file.downloading) return Availability::downloading;
    if (file.onThisMac) return Availability::here;
    return Availability::absent;
}

QString ThoughtFileChip::kindIcon(const AttachmentSummary& file) {
    switch (file.kind) {
        case AttachmentKind::image: return QStringLiteral("photo");
        case AttachmentKind::audio: return QStringLiteral("waveform");
        case AttachmentKind::file: break;
    }
    return QStringLiteral("doc");
}

void ThoughtFileChip::showFile(const AttachmentSummary* before) {
    if (before == nullptr || before->kind != file_.kind) {
        // Deleting null does nothing the first time, and a layout drops a deleted widget, so index
        // 0 again puts the icon before the name.
        delete kind_;
        kind_ = new SymbolView(kindIcon(file_), chipStyle, ColorRole::forest, this);
        hideFromAccessibility(*kind_);
        row_->insertWidget(0, kind_, 0, Qt::AlignVCenter);
    }
    const QString name = toQString(file_.filename);
    name_->setText(name);
    setPlainToolTip(*this, QStringLiteral("Open ") + name);
    // Compares the derived state, not the flags: if onThisMac flips while downloading stays true,
    // the same ring is kept.
    if (before == nullptr || availabilityOf(*before) != availabilityOf(file_)) showAvailability();
    if (before == nullptr || before->canPlay != file_.canPlay) showPlay();
    announceNameChange(*this);
    updateGeometry();
    update();
}

void ThoughtFileChip::showAvailability() {
    // A mark may be under the pointer in the middle of its own event: it
    // goes once that is over.
    if (mark_ != nullptr) {
        mark_->hide();
        mark_->deleteLater();
        mark_ = nullptr;
    }
    switch (availabilityOf(file_)) {
        // Leaves mark_ null and skips the insert below, which needs a widget.
        case Availability::here: return;
        case Availability::downloading: mark_ = new DownloadingMark(chipStyle, this); break;
        case Availability::absent: {
            auto* absent = new SymbolView(QStringLiteral("arrow.down.circle"), chipStyle, ColorRole::secondary, this);
            absent->setAccessibleName(absentName);
            setPlainToolTip(*absent, absentToolTip);
            mark_ = absent;
            break;
        }
    }
    // Placed by the name rather than at the end, so an existing Play stays last: with icon 0, name
    // 1 and Play 2, the mark takes 2 and Play moves to 3.
    row_->insertWidget(row_->indexOf(name_) + 1, mark_, 0, Qt::AlignVCenter);
}

void ThoughtFileChip::showPlay() {
    if (play_ != nullptr) {
        play_->hide();
        play_->deleteLater();
        play_ = nullptr;
    }
    if (!file_.canPlay) return;
    auto* picture = new SymbolView(QStringLiteral("play.fill"), chipStyle, ColorRole::forest);
    const auto side = picture->sizeHint();
    play_ = new SymbolButton(
        picture, side, playName,
        [this] {
            // The id is read when the action runs, so a button kept across setFile plays the file
            // held then.
            if (playAction_) playAction_(file_.id);
        },
        this);
    setPlainToolTip(*play_, playToolTip);
    row_->addWidget(play_, 0, Qt::AlignVCenter);
}

void ThoughtFileChip::open() {
    if (!open_) return;
    // Callback and id are copied here, so a setFile before the deferred call cannot change which
    // file opens.
    callSoon(*this, [open = open_, id = file_.id] { open(id); });
}

AccessibleFacts ThoughtFileChip::accessibleFacts() const {
    return {.role = QAccessible::Button,
            .name = QStringLiteral("Open ") + toQString(file_.filename),
            .actions = {openAction}};
}

void ThoughtFileChip::performAccessibleAction(const QString& name) {
    if (name == openAction) open();
}

void ThoughtFileChip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    paintCapsule(painter, bounds, withOpacity(roleColor(ColorRole::forest, *this), fillOpacity));
    // The inset of 1 on each side takes 2 off the height, and the radius is half of what remains:
    // a chip 30 high gets a ring 28 high with radius 14, so its ends stay round.
    if (hasFocus()) {
        strokeBorder(painter, bounds.adjusted(1, 1, -1, -1), (bounds.height() - 2) / 2, VevuMetrics::focusRingWidth,
                     palette().color(QPalette::Highlight));
    }
}

}  // namespace vevu
