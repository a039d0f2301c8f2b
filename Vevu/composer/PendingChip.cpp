/*
 * Shows a pending file either as a square thumbnail or as a line of symbol and text. The
 * constructor picks the form from the file's kind: a picture starts with an empty square, filled
 * by showThumbnail from the shared cache or when the decode ends, and anything else goes to
 * showLine at once. A picture that can't be decoded also ends in showLine, which replaces the
 * square for good. The chip has a fixed size in both forms, and the remove button is placed again
 * whenever that size changes.
 */
#include "Vevu/composer/PendingChip.hpp"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

#include "Vevu/composer/PendingThumbnails.hpp"
#include "kit/AccessibleControl.hpp"
#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "storage/AttachmentRules.hpp"

namespace vevu {
namespace pending_chip {

constexpr int lineLeading = 8;
constexpr int lineTrailing = 22;  // room for the remove button
constexpr int lineSpacing = 6;
constexpr int lineHeight = 30;
constexpr int lineMaxWidth = 180;
constexpr int removePadding = 3;
constexpr qreal cornerRadius = 8;
constexpr double backgroundOpacity = 0.05;

const QString separator = QStringLiteral(" \u00B7 ");

// The thumbnail, cropped to fill its square with its corners rounded as the
// chip's; read by assistive technology as the file's name.
class ThumbnailView final : public QWidget, public AccessibleControl {
public:
    ThumbnailView(QString name, QWidget* parent) : QWidget(parent), name_(std::move(name)) {
        setFixedSize(PendingThumbnails::side, PendingThumbnails::side);
    }
    void setImage(QImage image) {
        image_ = std::move(image);
        update();
    }
    [[nodiscard]] AccessibleFacts accessibleFacts() const override { return {QAccessible::Graphic, name_}; }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        // Nothing is drawn until the decode ends; the chip's own background shows through
        // meanwhile.
        if (image_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(roundedShape(QRectF(rect()), cornerRadius));
        // The image is scaled until it covers the square and then centred, so the excess is cut
        // evenly on both sides. A 112 by 200 image becomes 56 by 100 and starts at y = -22, which
        // the clip path trims.
        const QSizeF filled = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled);
        painter.drawImage(target, image_);
    }

private:
    QString name_;
    QImage image_;
};

// Builds the line form at its final fixed size, as wide as its content needs up to lineMaxWidth.
QWidget* makeLine(const ComposerFile& file, AttachmentKind kind, QWidget* parent) {
    auto* line = new QWidget(parent);
    const bool audio = kind == AttachmentKind::audio;
    auto* symbol = new SymbolView(audio ? QStringLiteral("waveform") : QStringLiteral("doc"), TextStyle::caption,
                                  audio ? ColorRole::accent : ColorRole::secondaryLabel, line);
    auto* text = new TextLabel(PendingChip::lineText(file), TextStyle::caption, ColorRole::primary, line);
    text->setLineLimit(1);
    // Lets the layout squeeze the label below its text's width when the line hits the maximum.
    text->setMinimumWidth(1);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(lineLeading, 0, lineTrailing, 0);
    layout->setSpacing(lineSpacing);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addWidget(text, 1, Qt::AlignVCenter);
    const qreal textWidth = QFontMetricsF(text->textFont()).horizontalAdvance(text->text());
    // The text's width is rounded up so a fraction of a point doesn't cut it short. With a symbol
    // 12 wide and text of 90.3 this is 8 + 12 + 6 + 91 + 22 = 139; text of 150 would need 198 and
    // is held to 180.
    const qreal wanted = lineLeading + symbol->sizeHint().width() + lineSpacing + std::ceil(textWidth) + lineTrailing;
    line->setFixedSize(std::min(lineMaxWidth, static_cast<int>(wanted)), lineHeight);
    return line;
}

}  // namespace pending_chip

// kind_ is worked out from file_, so file_ must stay declared before it. The remove button has to
// exist before either form is set up, since both place it.
PendingChip::PendingChip(ComposerFile file, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), file_(std::move(file)), kind_(AttachmentRules::classify(file_.mimeType, file_.filename)) {
    const QString name = QString::fromStdString(file_.filename);
    auto* cross = new SymbolView(QStringLiteral("xmark.circle.fill"), TextStyle::body, ColorRole::secondaryLabel);
    // The symbol's side rounded up, with the padding on both sides: 15.2 gives 16 + 6 = 22.
    const int frame = static_cast<int>(std::ceil(cross->side())) + 2 * pending_chip::removePadding;
    remove_ = new SymbolButton(cross, QSize(frame, frame), QStringLiteral("Remove ") + name, std::move(onRemove), this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    if (kind_ != AttachmentKind::image) {
        showLine();
        return;
    }
    auto* view = new pending_chip::ThumbnailView(name, this);
    preview_ = view;
    setFixedSize(view->size());
    placeRemoveButton();
    // The outer optional tells whether the decode is done, the inner one whether it gave a
    // picture; a known failure therefore goes straight to the line.
    if (auto known = PendingThumbnails::shared().find(file_.id)) {
        showThumbnail(*known);
    } else {
        // The chip is its own receiver, so the callback is dropped once the chip is gone and the
        // captured pointer is not used after that.
        PendingThumbnails::shared().request(file_, *this, [this](const auto& thumbnail) { showThumbnail(thumbnail); });
    }
}

QString PendingChip::lineText(const ComposerFile& file) {
    const AttachmentKind kind = AttachmentRules::classify(file.mimeType, file.filename);
    // Audio without a known duration falls through to the file's name and size.
    if (kind == AttachmentKind::audio && file.durationMs) {
        return QStringLiteral("Recording") + pending_chip::separator +
               QString::fromStdString(AttachmentRules::formatDuration(*file.durationMs));
    }
    return QString::fromStdString(file.filename) + pending_chip::separator +
           QString::fromStdString(AttachmentRules::formatBytes(std::ssize(file.bytes)));
}

void PendingChip::showThumbnail(const std::optional<QImage>& thumbnail) {
    if (!thumbnail) {
        showLine();
        return;
    }
    thumbnail_ = thumbnail;
    // The cast holds because a picture's chip gets here at most once, while preview_ is still the
    // ThumbnailView made in the constructor.
    static_cast<pending_chip::ThumbnailView*>(preview_)->setImage(*thumbnail);
}

void PendingChip::showLine() {
    // Without this a second call would delete the line itself, as preview_ points to it by then.
    if (line_) return;
    delete preview_;
    line_ = pending_chip::makeLine(file_, kind_, this);
    preview_ = line_;
    // A child added to a parent that is already visible stays hidden until it is shown.
    line_->show();
    setFixedSize(line_->size());
    remove_->raise();
    placeRemoveButton();
}

void PendingChip::placeRemoveButton() {
    const QSize button = remove_->sizeHint();
    // Flush with the right edge: a 56-point chip and a 22-point button give x = 34.
    remove_->setGeometry(QRect(QPoint(width() - button.width(), 0), button));
    // The preview is created after the button and would otherwise cover it.
    remove_->raise();
}

void PendingChip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeRemoveButton();
}

void PendingChip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedShape(QRectF(rect()), pending_chip::cornerRadius),
                     withOpacity(roleColor(ColorRole::label, *this), pending_chip::backgroundOpacity));
}

}  // namespace vevu
