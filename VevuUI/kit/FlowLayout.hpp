// Lines widgets up like words, wrapping to as many lines as they need: the
// chips of a thought's brain, tags and people. Each widget keeps its size
// hint, and one spacing separates neighbours on a line and the lines
// themselves (kit/FlowRules.hpp holds the rules). Hidden widgets take no
// room. The height follows the width (heightForWidth); the size hint is
// everything on one line. The layout has no minimum width: a widget wider
// than the layout keeps its width and takes a line of its own. Lines run
// from the leading edge, the right one in right-to-left layouts.
#pragma once

#include <QLayout>
#include <QList>

#include <optional>
#include <utility>
#include <vector>

class QSizeF;

namespace vevu {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(double spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;
    FlowLayout(const FlowLayout&) = delete;
    FlowLayout& operator=(const FlowLayout&) = delete;

    // The spacing in device-independent pixels, fractions kept; a negative
    // or undefined spacing is 0. setSpacing and spacing are the same value
    // rounded to whole pixels.
    void setFlowSpacing(double spacing);
    [[nodiscard]] double flowSpacing() const { return spacing_; }
    void setSpacing(int spacing) override;
    [[nodiscard]] int spacing() const override;

    void addItem(QLayoutItem* item) override;
    [[nodiscard]] int count() const override;
    [[nodiscard]] QLayoutItem* itemAt(int index) const override;
    [[nodiscard]] QLayoutItem* takeAt(int index) override;

    [[nodiscard]] Qt::Orientations expandingDirections() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    // The shown items and their ideal sizes, in order.
    [[nodiscard]] std::pair<std::vector<QLayoutItem*>, std::vector<QSizeF>> shownItems() const;
    // The items' size at an inner width, margins not included.
    [[nodiscard]] QSize measuredAt(double innerWidth) const;

    QList<QLayoutItem*> items_;
    double spacing_ = 0;
    // The last measure for a width, and the open measure; invalidate() clears
    // both.
    mutable std::optional<std::pair<int, int>> lastHeightForWidth_;
    mutable std::optional<QSize> openSize_;
};

}  // namespace vevu
