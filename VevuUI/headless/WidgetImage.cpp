/*
 * Draws a polished widget into an image: 100 by 40 at ratio 2 gives 200 by 80 pixels.
 */
#include "headless/WidgetImage.hpp"

#include <QWidget>

namespace vevu {

QImage renderWidget(QWidget& widget, int ratio) {
    widget.ensurePolished();
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

}  // namespace vevu
