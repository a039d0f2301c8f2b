// The kit's text: plain text in a text style and a colour role, wrapped to
// the width it is given, optionally cut to a few lines with a trailing
// ellipsis, with optional highlighted stretches. The text is never
// interpreted: "<b>x</b>" shows those eight characters and "R&D" shows "R&D".
// Its height follows its width (heightForWidth), as laid out by QTextLayout.
// The layout and its measures are kept until what they depend on changes.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "kit/AccessibleControl.hpp"
#include "kit/ColorRole.hpp"
#include "kit/LabelLayoutCache.hpp"
#include "kit/TextHighlight.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

class TextLabel : public QWidget, public AccessibleControl {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit TextLabel(QWidget* parent = nullptr);
    TextLabel(const QString& text, TextStyle style, ColorRole color = ColorRole::primary, QWidget* parent = nullptr);
    ~TextLabel() override;

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return text_; }

    void setTextStyle(TextStyle style);
    [[nodiscard]] TextStyle textStyle() const { return style_; }
    // Another weight than the style's (a footnote at medium weight).
    void setWeight(std::optional<QFont::Weight> weight);
    // The system's fixed-pitch font at the style's size.
    void setMonospaced(bool monospaced);

    void setColorRole(ColorRole role);
    [[nodiscard]] ColorRole colorRole() const { return color_; }

    // At most this many lines (1, 2, 3 ...), the last ending in an ellipsis
    // when the text goes on; none shows every line.
    void setLineLimit(std::optional<int> lines);
    [[nodiscard]] std::optional<int> lineLimit() const { return lineLimit_; }

    // Ranges outside the text are clipped; a later range wins where two meet.
    void setHighlights(std::vector<TextHighlight> highlights);
    [[nodiscard]] const std::vector<TextHighlight>& highlights() const { return highlights_; }

    // Horizontal alignment of each line: leading (the default), centre or
    // trailing.
    void setAlignment(Qt::Alignment alignment);

    // The font the text is drawn in (before highlights).
    [[nodiscard]] QFont textFont() const;
    // The lines drawn at the current width, the last one with the ellipsis
    // when cut.
    [[nodiscard]] QStringList visibleLines() const;
    [[nodiscard]] bool isTruncated() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] std::unique_ptr<LabelLayout> buildLayout(qreal width) const;
    [[nodiscard]] const LabelLayout& layoutAt(qreal width) const;
    [[nodiscard]] LabelLayoutCache::Build builder() const;
    // The text, font, highlights or line limit changed: lines break anew.
    void relayout();

    QString text_;
    TextStyle style_ = TextStyle::body;
    std::optional<QFont::Weight> weight_;
    bool monospaced_ = false;
    ColorRole color_ = ColorRole::primary;
    std::optional<int> lineLimit_;
    std::vector<TextHighlight> highlights_;
    Qt::Alignment alignment_ = Qt::AlignLeading;
    // Measures and layouts are asked for from const queries.
    mutable LabelLayoutCache layouts_;
};

}  // namespace vevu
