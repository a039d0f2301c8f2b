// The picture on the button that opens a thought's person or tag picker: a
// person with a plus for people; for tags, a tag with a small plus badge at
// its bottom-trailing corner (a plus in the background colour on a disc in
// the secondary colour), standing out 4 right and 3 down. Drawn in the
// secondary colour, like the button's other content. The tag picture is
// hidden from assistive technology: the button that holds it carries the
// label.
#pragma once

#include <QWidget>

#include "kit/ThoughtPickerKind.hpp"

namespace vevu {

class ThoughtPickerIcon : public QWidget {
public:
    static constexpr qreal badgeSide = 8;
    static constexpr QPointF badgeOffset{4, 3};

    explicit ThoughtPickerIcon(ThoughtPickerKind kind, QWidget* parent = nullptr);

    [[nodiscard]] ThoughtPickerKind kind() const { return kind_; }
    // The main symbol's name: "person.badge.plus" or "tag".
    [[nodiscard]] QString symbol() const;

    // The main symbol's square and, for tags, the badge's, in the widget's
    // coordinates.
    [[nodiscard]] QRectF symbolRect() const;
    [[nodiscard]] QRectF badgeRect() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] qreal side() const;

    ThoughtPickerKind kind_;
};

}  // namespace vevu
