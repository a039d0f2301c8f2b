#include "editor/RichFormats.hpp"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QTextOption>

#include <algorithm>

#include "editor/RichStyle.hpp"
#include "kit/Colors.hpp"
#include "kit/FontSize.hpp"

namespace vevu {

QFont lookFont(const RunLook& look) {
    QFont font = look.monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
    setFontPixelSize(font, look.size);
    font.setWeight(look.semibold ? QFont::DemiBold : QFont::Normal);
    font.setItalic(look.italic);
    return font;
}

QColor faintFillColor(Appearance appearance) {
    QColor color = roleColor(ColorRole::quaternaryLabel, appearance);
    color.setAlphaF(static_cast<float>(RichStyle::codeBackgroundAlpha));
    return color;
}

QTextCharFormat charFormat(const RunLook& look, const std::optional<std::string>& link, Appearance appearance) {
    QTextCharFormat format;
    format.setFont(lookFont(look));
    format.setForeground(roleColor(link ? ColorRole::accentText : look.color, appearance));
    if (look.codeBackground) format.setBackground(faintFillColor(appearance));
    format.setFontUnderline(look.underline || link.has_value());
    format.setFontStrikeOut(look.strike);
    if (link) {
        format.setAnchor(true);
        format.setAnchorHref(QString::fromStdString(*link));
    }
    return format;
}

namespace {

// Qt lays text out in fixed point, which holds a few million pixels; a list
// nested absurdly deep stops indenting well before that.
constexpr double largestIndent = 1e6;

[[nodiscard]] double indent(double value) { return std::clamp(value, -largestIndent, largestIndent); }

}  // namespace

// Only values other than Qt's defaults are set: Qt reads the properties of
// every block after an edit to place it again, searching each format's list
// of properties, so a shorter list makes every keystroke in a long note
// cheaper.
QTextBlockFormat blockFormat(const ParagraphMetrics& metrics) {
    QTextBlockFormat format;
    const double head = indent(metrics.headIndent);
    const double firstLine = indent(metrics.firstLineIndent) - head;
    if (head != 0) format.setLeftMargin(head);
    if (firstLine != 0) format.setTextIndent(firstLine);
    if (metrics.spacingBefore != 0) format.setTopMargin(metrics.spacingBefore);
    if (metrics.paragraphSpacing != 0) format.setBottomMargin(metrics.paragraphSpacing);
    format.setLineHeight(metrics.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    if (metrics.tabStop) {
        // Qt measures tab stops from where the first line starts, not from
        // the paragraph's edge.
        const double stop = indent(*metrics.tabStop) - indent(metrics.firstLineIndent);
        format.setTabPositions({QTextOption::Tab(stop, QTextOption::LeftTab)});
    }
    // Without an alignment a block takes the document's, which is leading.
    if (metrics.alignment == ParagraphAlignment::center) format.setAlignment(Qt::AlignHCenter);
    return format;
}

Qt::LayoutDirection firstStrongDirection(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t scalar = text[i].unicode();
        if (QChar::isHighSurrogate(scalar) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::direction(scalar)) {
            case QChar::DirL: return Qt::LeftToRight;
            case QChar::DirR:
            case QChar::DirAL: return Qt::RightToLeft;
            default: break;
        }
    }
    return Qt::LeftToRight;
}

}  // namespace vevu
