// Frames a group of fields as a tile: the content inset by 14 on every edge,
// on the surface colour in a rounded shape of radius 14. Unlike a card, the
// tile keeps its content's width instead of stretching.
//
//   layout->addWidget(fieldTile(passphraseFields));
#pragma once

#include <QWidget>

namespace vevu {

class FieldTile : public QWidget {
public:
    static constexpr int padding = 14;
    static constexpr double radius = 14;

    // Takes ownership of the content.
    explicit FieldTile(QWidget* content, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
};

// The content framed as a tile; the tile owns it.
[[nodiscard]] FieldTile* fieldTile(QWidget* content);

}  // namespace vevu
