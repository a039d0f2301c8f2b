#include "kit/LabelLayout.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace vevu {

namespace {

constexpr char16_t lineSeparator = 0x2028;
constexpr char16_t zeroWidthSpace = 0x200B;

[[nodiscard]] bool isLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2029 || c == lineSeparator;
}

// QTextLayout starts a new line only at U+2028. Every other line break
// becomes one, in place so that positions stay those of the caller's text;
// the CR of a CRLF becomes a zero-width space so the pair breaks once.
[[nodiscard]] QString withLineSeparators(const QString& text) {
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char16_t c = result.at(i).unicode();
        if (!isLineBreak(c)) continue;
        const bool crBeforeLf = c == u'\r' && i + 1 < result.size() && result.at(i + 1) == u'\n';
        result[i] = QChar(crBeforeLf ? zeroWidthSpace : lineSeparator);
    }
    return result;
}

[[nodiscard]] bool isTrailingBlank(QChar c) {
    return c.isSpace() || c.unicode() == lineSeparator || c.unicode() == zeroWidthSpace;
}

// The formats over [begin, end) of the text, moved to start at zero.
[[nodiscard]] QList<QTextLayout::FormatRange> formatsWithin(const QList<QTextLayout::FormatRange>& formats, int begin,
                                                            int end) {
    QList<QTextLayout::FormatRange> result;
    for (const QTextLayout::FormatRange& range : formats) {
        const int from = std::max(range.start, begin);
        const int to = std::min(range.start + range.length, end);
        if (from >= to) continue;
        result.append({from - begin, to - from, range.format});
    }
    return result;
}

[[nodiscard]] QString visibleText(const QString& text, const QTextLine& line) {
    QString part = text.mid(line.textStart(), line.textLength());
    while (!part.isEmpty() && isTrailingBlank(part.back())) part.chop(1);
    return part;
}

}  // namespace

LabelLayout::LabelLayout(const QString& text, const QFont& font, const QList<QTextLayout::FormatRange>& formats,
                         std::optional<int> lineLimit, qreal width, Qt::Alignment alignment)
    : text_(withLineSeparators(text)), font_(font), formats_(formats) {
    option_.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option_.setAlignment(alignment);
    layOutBody(lineLimit, std::max<qreal>(width, 0));
}

LabelLayout::~LabelLayout() = default;

void LabelLayout::layOutBody(std::optional<int> lineLimit, qreal width) {
    const int limit = lineLimit ? std::max(*lineLimit, 1) : std::numeric_limits<int>::max();
    body_.setText(text_);
    body_.setFont(font_);
    body_.setFormats(formats_);
    body_.setTextOption(option_);
    body_.setCacheEnabled(true);
    body_.beginLayout();
    // Lines are made one at a time, so a long text cut to a few lines costs
    // only the lines up to the cut.
    int lastStart = 0;
    std::optional<int> nextEnd;  // end of the first line past the limit
    for (QTextLine line = body_.createLine(); line.isValid(); line = body_.createLine()) {
        line.setLineWidth(width);
        if (bodyLines_ == limit) {
            nextEnd = line.textStart() + line.textLength();
            break;
        }
        line.setPosition(QPointF(0, height_));
        lastStart = line.textStart();
        height_ += line.height();
        ++bodyLines_;
    }
    body_.endLayout();
    if (nextEnd) {
        // The last line allowed is drawn again, cut, with the ellipsis.
        --bodyLines_;
        height_ -= body_.lineAt(bodyLines_).height();
        layOutTail(lastStart, *nextEnd, width, option_.alignment());
    }
    for (int i = 0; i < bodyLines_; ++i) naturalWidth_ = std::max(naturalWidth_, body_.lineAt(i).naturalTextWidth());
}

void LabelLayout::layOutTail(int start, int limitEnd, qreal width, Qt::Alignment alignment) {
    // The text from the last allowed line to its next line break, cut at a
    // character boundary where it and the ellipsis fit the width. No more
    // than what the next wrapped line ends with can fit, so the text past it
    // is never measured.
    const qsizetype breakAt = QStringView(text_).mid(start, limitEnd - start).indexOf(QChar(lineSeparator));
    const int end = breakAt < 0 ? limitEnd : start + static_cast<int>(breakAt);
    const QString rest = text_.mid(start, end - start);
    QTextOption singleLine;
    singleLine.setWrapMode(QTextOption::NoWrap);
    singleLine.setAlignment(alignment);

    QTextLayout probe(rest, font_);
    probe.setFormats(formatsWithin(formats_, start, end));
    probe.setTextOption(singleLine);
    probe.beginLayout();
    const QTextLine probeLine = probe.createLine();
    probe.endLayout();

    const qreal room = std::max<qreal>(width - QFontMetricsF(font_).horizontalAdvance(ellipsisCharacter), 0);
    int cut = probeLine.xToCursor(room, QTextLine::CursorBetweenCharacters);
    while (cut > 0 && probeLine.cursorToX(cut) > room) cut = probe.previousCursorPosition(cut);
    while (cut > 0 && rest.at(cut - 1).isSpace()) --cut;

    tail_ = std::make_unique<QTextLayout>(rest.left(cut) + ellipsisCharacter, font_);
    tail_->setFormats(formatsWithin(formats_, start, start + cut));
    tail_->setTextOption(singleLine);
    tail_->beginLayout();
    QTextLine line = tail_->createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height_));
    tail_->endLayout();
    height_ += line.height();
    naturalWidth_ = line.naturalTextWidth();
}

QStringList LabelLayout::lines() const {
    QStringList result;
    for (int i = 0; i < bodyLines_; ++i) result.append(visibleText(text_, body_.lineAt(i)));
    if (tail_) result.append(tail_->text());
    return result;
}

void LabelLayout::draw(QPainter& painter, const QPointF& origin) const {
    for (int i = 0; i < bodyLines_; ++i) body_.lineAt(i).draw(&painter, origin);
    if (tail_) tail_->lineAt(0).draw(&painter, origin);
}

}  // namespace vevu
