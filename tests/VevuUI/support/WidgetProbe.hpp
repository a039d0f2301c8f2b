// Looking at real widgets from a test: their pixels, as rendered or as the
// offscreen screen shows them, and what they tell assistive technology.
#pragma once

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <vector>

#include "headless/WidgetImage.hpp"

class QObject;
class QWidget;

namespace vevu::fixtures {

// The widget and its children rendered at a device pixel ratio (1 or 2).
using vevu::renderWidget;

// The pixel under a point in logical (device-independent) coordinates.
[[nodiscard]] QColor pixelAt(const QImage& image, QPointF logicalPoint);

// Shows a top-level widget and waits until the offscreen screen shows it.
[[nodiscard]] bool showAndWait(QWidget& window);

// What the screen shows of a shown top-level widget: its last painted
// contents, which change only when Qt repaints it.
[[nodiscard]] QImage grabShown(QWidget& window);

// `over` drawn with its alpha onto the opaque `under`.
[[nodiscard]] QColor composite(const QColor& over, const QColor& under);

// The colour with its alpha set to `opacity` (0 to 1).
[[nodiscard]] QColor translucent(QColor color, double opacity);

// True when every channel differs by at most `tolerance`.
[[nodiscard]] bool sameColor(const QColor& a, const QColor& b, int tolerance = 1);

// The first widget below (or at) root whose accessible name is `name`.
[[nodiscard]] QWidget* findByAccessibleName(QWidget& root, const QString& name);

struct AccessibleReading {
    QString name;
    QAccessible::Role role = QAccessible::NoRole;
    QAccessible::State state;
};

// The name, role and state assistive technology reads for an object.
[[nodiscard]] AccessibleReading readAccessible(QObject& object);

// Widgets below (or at) root that take focus or clicks yet have no
// accessible name: every interactive widget needs one.
[[nodiscard]] std::vector<QWidget*> unnamedInteractiveWidgets(QWidget& root);

}  // namespace vevu::fixtures
