#include "support/WidgetProbe.hpp"

#include <QAbstractButton>
#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdlib>

namespace vevu::fixtures {

QColor pixelAt(const QImage& image, QPointF logicalPoint) {
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(std::floor(logicalPoint.x() * ratio)),
                            static_cast<int>(std::floor(logicalPoint.y() * ratio)));
}

bool showAndWait(QWidget& window) {
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

QImage grabShown(QWidget& window) {
    QCoreApplication::processEvents();
    return window.screen()->grabWindow(window.winId()).toImage();
}

QColor composite(const QColor& over, const QColor& under) {
    const double alpha = over.alphaF();
    const auto mix = [alpha](int top, int bottom) {
        return static_cast<int>(std::lround(top * alpha + bottom * (1 - alpha)));
    };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

QColor translucent(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

bool sameColor(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

QWidget* findByAccessibleName(QWidget& root, const QString& name) {
    if (readAccessible(root).name == name) return &root;
    for (QWidget* child : root.findChildren<QWidget*>()) {
        if (readAccessible(*child).name == name) return child;
    }
    return nullptr;
}

AccessibleReading readAccessible(QObject& object) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&object);
    if (interface == nullptr) return {};
    return {interface->text(QAccessible::Name), interface->role(), interface->state()};
}

std::vector<QWidget*> unnamedInteractiveWidgets(QWidget& root) {
    std::vector<QWidget*> unnamed;
    const auto check = [&unnamed](QWidget& widget) {
        const bool interactive = widget.focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(&widget);
        if (interactive && readAccessible(widget).name.isEmpty()) unnamed.push_back(&widget);
    };
    check(root);
    for (QWidget* child : root.findChildren<QWidget*>()) check(*child);
    return unnamed;
}

}  // namespace vevu::fixtures
