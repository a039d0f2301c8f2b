// A widget and its children as a picture, as the gallery writes them and the
// tests read their pixels.
#pragma once

#include <QImage>

class QWidget;

namespace vevu {

// Rendered at a device pixel ratio (1 or 2) onto a transparent image; the
// widget's window colour is drawn first.
[[nodiscard]] QImage renderWidget(QWidget& widget, int ratio);

}  // namespace vevu
