// A small window that pops over a control: a picker below an add button, a
// calendar below a date chip. It opens below the control's bounds, or above
// them when there is no room below on the control's screen, and draws no
// arrow. A click outside it or the Escape key closes it, and every closing
// tells the owner through closed(). The owner decides what closing means
// (usually forgetting which popover was open) and may delete the popover
// later, never from inside closed().
//
//   auto* popover = new Popover(this);
//   popover->setContent(list, QSize(280, 320));
//   connect(popover, &Popover::closed, this, [this] { picking_.reset(); });
//   popover->open(*addButton);
#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

#include <optional>

namespace vevu {

class Popover : public QWidget {
    Q_OBJECT

public:
    // The gap between the control and the popover.
    static constexpr int anchorGap = 4;

    // The parent owns the popover (it is deleted with it) but does not
    // place it: the popover is a window of its own.
    explicit Popover(QWidget* parent = nullptr);

    // Takes the content, replacing any earlier one. With a size, the content
    // is held at exactly that size; without one it keeps its size hint.
    void setContent(QWidget* content, std::optional<QSize> fixedSize = std::nullopt);
    [[nodiscard]] QWidget* content() const { return content_; }

    // Shows the popover against the control's bounds.
    void open(const QWidget& anchor);

    // Where a popover of `size` goes for a control at `anchor` (both in
    // global coordinates) on a screen whose usable area is `screen`:
    // centred under the control and kept within the screen's width; above
    // the control when it does not fit below but does above.
    [[nodiscard]] static QRect placement(const QRect& anchor, const QSize& size, const QRect& screen);

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_ = nullptr;
};

}  // namespace vevu
