// The lines of a plain text at a given width, wrapped at word boundaries (or
// anywhere inside a word too long for a line), cut to a line limit with a
// trailing ellipsis. Line breaks in the text start new lines.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPointF;

namespace vevu {

class LabelLayout {
public:
    // `formats` are over `text`'s UTF-16 positions; a line limit below 1 is 1.
    LabelLayout(const QString& text, const QFont& font, const QList<QTextLayout::FormatRange>& formats,
                std::optional<int> lineLimit, qreal width, Qt::Alignment alignment);
    ~LabelLayout();
    LabelLayout(const LabelLayout&) = delete;
    LabelLayout& operator=(const LabelLayout&) = delete;

    [[nodiscard]] qreal height() const { return height_; }
    // The widest drawn line's natural width.
    [[nodiscard]] qreal naturalWidth() const { return naturalWidth_; }
    [[nodiscard]] bool isTruncated() const { return tail_ != nullptr; }
    // The drawn lines as text, the last one ending in the ellipsis when cut.
    [[nodiscard]] QStringList lines() const;

    // Draws with the painter's pen as the colour of unformatted text.
    void draw(QPainter& painter, const QPointF& origin) const;

private:
    void layOutBody(std::optional<int> lineLimit, qreal width);
    void layOutTail(int start, int limitEnd, qreal width, Qt::Alignment alignment);

    QString text_;
    QFont font_;
    QList<QTextLayout::FormatRange> formats_;
    QTextOption option_;
    QTextLayout body_;
    int bodyLines_ = 0;  // lines of body_ that are drawn
    std::unique_ptr<QTextLayout> tail_;
    qreal height_ = 0;
    qreal naturalWidth_ = 0;
};

// A width no label reaches: lines break only where the text breaks them.
inline constexpr qreal unboundedWidth = 1.0e6;

// The ellipsis that ends a cut line.
inline constexpr QChar ellipsisCharacter{0x2026};

}  // namespace vevu
