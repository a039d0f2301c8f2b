// The divider of a rule paragraph: a 160 by 1 line, 4 above the baseline, in
// the separator colour. Its paragraph is centred, so the line is too.
#pragma once

#include <QSizeF>

#include "kit/Appearance.hpp"

class QPainter;
class QRectF;

namespace vevu {

class RuleAttachment {
public:
    static constexpr double lineWidth = 160;
    static constexpr double lineHeight = 1;
    static constexpr double baselineGap = 4;

    // The object's box on its line: the line on top, the gap below it down
    // to the baseline, where the box ends.
    [[nodiscard]] static QSizeF size() { return {lineWidth, lineHeight + baselineGap}; }

    // Fills the line at the top of `box`.
    static void draw(QPainter& painter, const QRectF& box, Appearance appearance);
};

}  // namespace vevu
