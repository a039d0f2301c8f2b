// The card that holds a block of a screen: its content inset by a padding on
// all four sides, on the surface colour in a rounded shape of the card
// radius, with a hairline border inside that shape in the primary
// foreground at 8 % opacity. No shadow, and the content is not clipped to
// the shape.
//
//   auto* card = new VevuCard(14);
//   card->setContent(column);
#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace vevu {

class VevuCard : public QWidget {
public:
    // The padding is in device-independent pixels; screens pass 10, 12, 14
    // or 18. A negative padding is 0.
    explicit VevuCard(int padding, QWidget* parent = nullptr);

    // Puts the content in the card, which takes ownership; a previous
    // content is deleted. Null empties the card.
    void setContent(QWidget* content);
    [[nodiscard]] QWidget* content() const { return content_.data(); }

    void setPadding(int padding);
    [[nodiscard]] int padding() const { return padding_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* layout_;
    QPointer<QWidget> content_;  // null once the content is deleted elsewhere
    int padding_ = 0;
};

// The card's border opacity over the primary foreground colour.
inline constexpr double cardBorderOpacity = 0.08;

}  // namespace vevu
