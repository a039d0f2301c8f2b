/*
 * Draws the panel's shadow and rounded canvas itself and hosts a single replaceable content widget
 * inside the shadow margin. The window and content positions differ by that margin, and the
 * geometry methods convert between them. Activation changes leave as a signal, so the decision to
 * hide lies with the listener.
 */
#include "Vevu/shell/VevuPanel.hpp"

#include <QCloseEvent>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "kit/ColorRole.hpp"
#include "kit/Colors.hpp"
#include "kit/ScreenLook.hpp"

namespace vevu {
namespace {

// The shadow: rings of falling opacity around the content, darker below it,
// as a light from above casts.
void paintShadow(QPainter& painter, const QRectF& content) {
    painter.setPen(Qt::NoPen);
    constexpr int rings = VevuPanel::shadowMargin;
    for (int ring = rings; ring >= 1; --ring) {
        const double spread = ring;
        // Falls from 14/15 at ring 1 to 1/15 at ring 14. Squared and cut to an integer, the alpha
        // is 24 at ring 1, 1 at ring 12 and 0 beyond. The rings overlap, so the shade builds up
        // towards the content.
        const double fade = 1.0 - spread / (rings + 1);
        QColor shade(0, 0, 0, static_cast<int>(28 * fade * fade));
        painter.setBrush(shade);
        // The shift of 2 takes ring 12, the last visible one, 14 pixels below the content, just
        // filling the margin.
        const QRectF around = content.adjusted(-spread, -spread + 2, spread, spread + 2);
        painter.drawRoundedRect(around, VevuPanel::cornerRadius + spread, VevuPanel::cornerRadius + spread);
    }
}

// The first control inside the content that takes focus by tabbing, in the
// focus chain's order; the content itself when it holds none.
QWidget* firstControl(QWidget& content) {
    for (QWidget* widget = content.nextInFocusChain(); widget != nullptr && widget != &content;
         widget = widget->nextInFocusChain()) {
        // The focus chain is circular and runs through the whole window, so the search ends at the
        // first widget outside the content.
        if (!content.isAncestorOf(widget)) break;
        if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isEnabled()) return widget;
    }
    return &content;
}

}  // namespace

VevuPanel::VevuPanel() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("VevuPanel");
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(shadowMargin, shadowMargin, shadowMargin, shadowMargin);
    layout->setSpacing(0);
    setFixedSize(contentWidth + 2 * shadowMargin, contentHeight + 2 * shadowMargin);
    // From here on content_ is never null, which focusContent relies on.
    setContent(new QWidget);
}

void VevuPanel::setContent(QWidget* content) {
    if (content_ != nullptr) {
        layout()->removeWidget(content_);
        delete content_;
    }
    content_ = content;
    content_->setParent(this);
    content_->setFixedSize(contentSize());
    layout()->addWidget(content_);
    setFocusProxy(content_);
}

QRect VevuPanel::contentFrame() const {
    return {geometry().topLeft() + QPoint(shadowMargin, shadowMargin), contentSize()};
}

void VevuPanel::moveContentTo(QPoint origin) { move(origin - QPoint(shadowMargin, shadowMargin)); }

void VevuPanel::focusContent() {
    // Remembers the child last given focus, so a panel shown again resumes there.
    QWidget* target = content_->focusWidget();
    if (target == nullptr) target = firstControl(*content_);
    target->setFocus(Qt::ActiveWindowFocusReason);
}

void VevuPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF content(shadowMargin, shadowMargin, contentWidth, contentHeight);
    paintShadow(painter, content);
    QPainterPath rounded;
    rounded.addRoundedRect(content, cornerRadius, cornerRadius);
    painter.fillPath(rounded, roleColor(ColorRole::canvas, *this));
}

void VevuPanel::closeEvent(QCloseEvent* event) {
    // Refusing the event leaves the hiding to the call below.
    event->ignore();
    hide();
}

void VevuPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event comes for gaining the activation as well as losing it, hence the test of the
    // current state.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) emit deactivated();
}

}  // namespace vevu
