#include "kit/CachedDiscs.hpp"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "kit/Shapes.hpp"

using namespace vevu;

namespace {

// A picture at a device pixel ratio, painted on a white page.
QImage painted(QSize logical, qreal ratio, const std::function<void(QPainter&)>& paint) {
    QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            largest = std::max(
                {largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
        }
    }
    return largest;
}

}  // namespace

TEST(CachedDiscsTest, TheyLookLikeTheShapesTheyStandFor) {
    // Translucent, as chips fill them: a seam or an overlap between the ends
    // and the middle would show as a line lighter or darker than the rest.
    const QColor color(42, 157, 143, 72);
    struct Case {
        QRectF rect;
        qreal ratio;
    };
    const Case cases[] = {
        {{2, 3, 80, 24}, 1},   {{2, 3, 80, 23}, 1}, {{2, 3, 80, 24}, 2}, {{2, 3, 81, 21}, 2},
        {{2, 3, 80, 24}, 1.5}, {{2, 3, 24, 24}, 1}, {{2, 3, 10, 24}, 2},  // no longer than high: the shape itself
    };
    for (const Case& c : cases) {
        const QSize page(90, 30);
        const std::string name =
            std::to_string(c.rect.width()) + "x" + std::to_string(c.rect.height()) + " at " + std::to_string(c.ratio);
        const QImage capsule = painted(page, c.ratio, [&](QPainter& p) { paintCapsule(p, c.rect, color); });
        const QImage reference = painted(page, c.ratio, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(capsuleShape(c.rect), color);
        });
        EXPECT_LE(largestDifference(capsule, reference), 12) << "capsule " << name;

        const QRectF square(c.rect.topLeft(), QSizeF(c.rect.height(), c.rect.height()));
        const QImage disc = painted(page, c.ratio, [&](QPainter& p) { paintDisc(p, square, color); });
        const QImage ellipse = painted(page, c.ratio, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(square);
        });
        EXPECT_LE(largestDifference(disc, ellipse), 12) << "disc " << name;
    }
}

TEST(CachedDiscsTest, TurnedPaintersAndHugeShapesDrawTheShapeItself) {
    const QColor color(42, 157, 143);
    const QImage turned = painted({60, 60}, 1, [&](QPainter& p) {
        p.translate(30, 30);
        p.rotate(30);
        paintCapsule(p, QRectF(-25, -8, 50, 16), color);
    });
    const QImage reference = painted({60, 60}, 1, [&](QPainter& p) {
        p.translate(30, 30);
        p.rotate(30);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(capsuleShape(QRectF(-25, -8, 50, 16)), color);
    });
    EXPECT_LE(largestDifference(turned, reference), 2);
    // Larger than any cached picture: drawn, not skipped.
    const QImage huge =
        painted({40, 40}, 1, [&](QPainter& p) { paintDisc(p, QRectF(-2000, -2000, 4040, 4040), color); });
    EXPECT_EQ(huge.pixelColor(20, 20), color);
}
