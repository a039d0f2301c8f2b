/*
 * Builds the small top-level window that shows one centred, wrapped message, and derives its place
 * from the frame it is to stand over. The position is kept as given; only a width or height that
 * is too small is replaced.
 */
#include "Vevu/services/speech/PermissionWindow.hpp"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QVBoxLayout>

namespace vevu::speech {
namespace {

constexpr int narrowestWidth = 320;
constexpr int widenedWidth = 420;
constexpr int lowestHeight = 180;
constexpr int heightenedHeight = 220;
constexpr int messagePointSize = 16;

QFont messageFont() {
    QFont font = QFontDatabase::hasFamily("Avenir Next") ? QFont("Avenir Next") : QApplication::font();
    font.setPointSize(messagePointSize);
    return font;
}

}  // namespace

// A side below its minimum takes the larger default, not the minimum, and each side is judged
// alone: 300 by 200 becomes 420 by 200, while 320 by 180 stays.
WindowFrame PermissionWindow::frameFor(WindowFrame anchor) noexcept {
    if (anchor.width < narrowestWidth) anchor.width = widenedWidth;
    if (anchor.height < lowestHeight) anchor.height = heightenedHeight;
    return anchor;
}

PermissionWindow::PermissionWindow(const QString& message, WindowFrame anchor)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      label_(new QLabel(message, this)) {
    setWindowTitle(QStringLiteral("Vevu"));
    // The window's owner deletes it; if the close button did, the owner's pointer would dangle.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 248, 234));
    setPalette(palette);
    setAutoFillBackground(true);

    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    label_->setFont(messageFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(sideMargin, 0, sideMargin, 0);
    layout->addWidget(label_, 0, Qt::AlignVCenter);

    const WindowFrame frame = frameFor(anchor);
    // These measures exclude the title bar and borders, which the window system adds around them.
    setGeometry(frame.x, frame.y, frame.width, frame.height);
}

}  // namespace vevu::speech
