/*
 * Turns a table's JSON into rows of cells once, then measures and paints them as a grid with a
 * footnote below. Measuring finds each column's natural width, fits the columns into the available
 * width and only then takes the row heights, since wrapping depends on the final widths. One
 * layout is cached, for the last width asked for; draw uses it when the size agrees and measures
 * anew otherwise. Both paths send cells through prepare and layOut with the same wrapping, so
 * painted lines break where the measured ones did.
 */
#include "editor/RichTableAttachment.hpp"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "editor/ColumnFitting.hpp"
#include "editor/RichFormats.hpp"
#include "editor/RichStyle.hpp"
#include "identity/ServiceHosts.hpp"
#include "kit/Colors.hpp"
#include "kit/FontSize.hpp"

namespace vevu {

namespace {

// Wide enough for any line of a cell, small enough for Qt's fixed-point
// text positions.
constexpr double unlimitedWidth = 1e6;

// One domain for all tables, set up on first use. It is returned by reference because setWebDomain
// assigns through it.
QString& webDomainSetting() {
    static QString domain =
        QString::fromUtf8(hosts::publicWebHost.data(), static_cast<qsizetype>(hosts::publicWebHost.size()));
    return domain;
}

[[nodiscard]] QFont cellFont(const CellLook& look) {
    using Table = RichTableAttachment;
    QFont font = look.code ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
    setFontPixelSize(font, look.code ? Table::cellTextSize * RichStyle::codeFactor : Table::cellTextSize);
    font.setWeight(look.semibold ? QFont::DemiBold : QFont::Normal);
    font.setItalic(look.italic);
    return font;
}

[[nodiscard]] QFont footnoteFont() {
    QFont font = QGuiApplication::font();
    setFontPixelSize(font, RichTableAttachment::footnoteSize);
    return font;
}

// The cell's text with its line feeds as line separators, which end a line
// inside one text layout.
[[nodiscard]] QString cellString(const TableCell& cell) {
    // The replacement swaps one unit for one unit, so the offsets of the cell's spans still fit
    // the string.
    QString text(reinterpret_cast<const QChar*>(cell.text.data()), static_cast<qsizetype>(cell.text.size()));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Measuring passes no appearance: colours do not affect the size, so one layout serves every
// appearance.
[[nodiscard]] QList<QTextLayout::FormatRange> cellFormats(const TableCell& cell, std::optional<Appearance> appearance) {
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(static_cast<qsizetype>(cell.spans.size()));
    for (const CellSpan& span : cell.spans) {
        QTextCharFormat format;
        format.setFont(cellFont(span.look));
        format.setFontUnderline(span.look.underline);
        format.setFontStrikeOut(span.look.strike);
        if (appearance) {
            format.setForeground(roleColor(span.look.link ? ColorRole::link : ColorRole::label, *appearance));
        }
        formats.push_back({static_cast<int>(span.start), static_cast<int>(span.length), format});
    }
    return formats;
}

[[nodiscard]] Qt::Alignment alignmentOf(CellAlignment align) {
    switch (align) {
        case CellAlignment::center: return Qt::AlignHCenter;
        case CellAlignment::right: return Qt::AlignRight;
        case CellAlignment::natural: break;
    }
    return Qt::AlignLeading;
}

// Lays the cell's text out in lines of `width`, each line's height counting
// the font's leading; returns the height of all of them.
double layOut(QTextLayout& layout, double width) {
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Leading and width have to be set before the height is read, because the next line's
        // position is built from it.
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

void prepare(QTextLayout& layout, const TableCell& cell, QTextOption::WrapMode wrap,
             std::optional<Appearance> appearance) {
    layout.setText(cellString(cell));
    // The base font for text that no span covers; a span's format brings its own complete font.
    layout.setFont(cellFont({.semibold = cell.header}));
    QTextOption option(alignmentOf(cell.align));
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    layout.setFormats(cellFormats(cell, appearance));
}

[[nodiscard]] double naturalWidth(const TableCell& cell) {
    if (cell.text.empty()) return 0;
    QTextLayout layout;
    prepare(layout, cell, QTextOption::NoWrap, std::nullopt);
    // Nothing wraps here, but line separators still end lines, so the result is the widest line of
    // the cell and not the sum of its lines.
    layOut(layout, unlimitedWidth);
    double widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i) widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    return widest;
}

[[nodiscard]] double heightAt(const TableCell& cell, double width) {
    if (cell.text.empty()) return 0;
    QTextLayout layout;
    // Breaks inside a word when the word alone is wider than the column, so that text does not run
    // into the next cell.
    prepare(layout, cell, QTextOption::WrapAtWordBoundaryOrAnywhere, std::nullopt);
    return layOut(layout, width);
}

[[nodiscard]] double sum(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// A width to lay out at: not below the smallest, and the unknown width for
// one that is no number at all.
[[nodiscard]] double sanitized(double available) {
    // Tested first because std::max would let NaN through, and a NaN width never equals the cached
    // one, so each call would measure again.
    if (!std::isfinite(available)) return RichTableAttachment::availableWidth(std::nullopt);
    return std::max(available, RichTableAttachment::smallestAvailableWidth);
}

}  // namespace

// Parses source_ and not the parameter, which has been moved from by then. This needs source_
// declared before rows_, as members are initialised in declaration order.
RichTableAttachment::RichTableAttachment(std::string source) : source_(std::move(source)), rows_(tableCells(source_)) {}

// Rows may differ in length; the longest one sets the count, and no rows give 0.
std::size_t RichTableAttachment::columnCount() const {
    std::size_t columns = 0;
    for (const std::vector<TableCell>& row : rows_) columns = std::max(columns, row.size());
    return columns;
}

double RichTableAttachment::availableWidth(std::optional<double> lineWidth) {
    const bool known = lineWidth && std::isfinite(*lineWidth) && *lineWidth > 0;
    // Without a known line there is no side padding either.
    const double available = known ? *lineWidth - 2 * lineSidePadding - 2 : fallbackLineWidth - 2;
    return std::max(smallestAvailableWidth, available);
}

// The returned reference lasts until a call with another width replaces the cached layout. Widths
// are compared after sanitizing, so all those below the smallest share one layout.
const RichTableAttachment::Layout& RichTableAttachment::layout(double available) {
    const double width = sanitized(available);
    if (!cached_ || cached_->first != width) cached_.emplace(width, measure(width));
    return cached_->second;
}

RichTableAttachment::Layout RichTableAttachment::measure(double available) const {
    ++measurements_;
    // Needed here as well, because draw passes the width of its rectangle without sanitizing it.
    const double width = sanitized(available);
    const QFontMetricsF note(footnoteFont());
    const double noteHeight = std::ceil(note.lineSpacing());
    const std::size_t columns = columnCount();
    Layout result;
    // Without cells there is only the footnote, so the picture is one text line high and takes the
    // whole width.
    if (columns == 0) {
        result.size = QSizeF(width, noteHeight);
        return result;
    }

    std::vector<double> natural(columns, 0);
    for (const std::vector<TableCell>& row : rows_) {
        // Cells 40.2 and 55.6 wide make a column of 56 before padding.
        for (std::size_t j = 0; j < row.size(); ++j) natural[j] = std::max(natural[j], std::ceil(naturalWidth(row[j])));
    }
    for (double& column : natural) column = std::max(column + horizontalPadding, minimumColumnWidth);
    result.widths = fitColumns(std::move(natural), width);

    result.heights.reserve(rows_.size());
    for (const std::vector<TableCell>& row : rows_) {
        double tallest = 0;
        for (std::size_t j = 0; j < row.size(); ++j) {
            // The padding is taken off the fitted width again, which leaves the width the text is
            // really drawn at. A row shorter than the grid simply adds no height for its absent
            // cells.
            tallest = std::max(tallest, std::ceil(heightAt(row[j], result.widths[j] - horizontalPadding)));
        }
        result.heights.push_back(tallest + verticalPadding);
    }

    // The extra 1 leaves room for the grid's outer line. The footnote may widen the picture, but
    // not past the available width: a table of 200 with a footnote of 260 in 240 gives max(201,
    // min(240, 260)) = 240.
    const double tableWidth = std::ceil(sum(result.widths));
    const double noteWidth = std::ceil(note.horizontalAdvance(footnote())) + 1;
    result.size = QSizeF(std::max(tableWidth + 1, std::min(width, noteWidth)),
                         std::ceil(sum(result.heights)) + 1 + footnoteGap + noteHeight);
    return result;
}

void RichTableAttachment::draw(QPainter& painter, const QPointF& origin, const QSizeF& size,
                               Appearance appearance) const {
    // Equal tables share one attachment, so another copy on a line of a different width may have
    // replaced the cached layout. This copy is then measured for its own rectangle, and the cache
    // is left as it is.
    if (cached_ && cached_->second.size == size) {
        drawLayout(painter, origin, cached_->second, appearance);
    } else {
        drawLayout(painter, origin, measure(size.width()), appearance);
    }
}

void RichTableAttachment::drawLayout(QPainter& painter, const QPointF& origin, const Layout& layout,
                                     Appearance appearance) const {
    // Half a pixel in, a pen of width 1 covers whole pixels: a frame 200 wide runs from 0.5 to
    // 200.5, and its lines cover 0 to 201.
    const QRectF frame(origin + QPointF(0.5, 0.5),
                       QSizeF(std::ceil(sum(layout.widths)), std::ceil(sum(layout.heights))));
    painter.save();
    const bool hasGrid = !layout.widths.empty() && !layout.heights.empty();
    // hasGrid has to be tested first, as it ensures that there is a front row to look at. The fill
    // is painted before the grid so that the lines stay on top of it.
    if (hasGrid && !rows_.front().empty()) {
        painter.fillRect(QRectF(frame.topLeft(), QSizeF(frame.width(), layout.heights.front())),
                         faintFillColor(appearance));
    }
    if (hasGrid) {
        QPainterPath grid;
        grid.addRect(frame);
        double y = frame.top();
        // Inner lines only, since the rectangle already gives the outer edges: three rows add two
        // lines.
        for (std::size_t i = 0; i + 1 < layout.heights.size(); ++i) {
            y += layout.heights[i];
            grid.moveTo(frame.left(), y);
            grid.lineTo(frame.right(), y);
        }
        double x = frame.left();
        for (std::size_t j = 0; j + 1 < layout.widths.size(); ++j) {
            x += layout.widths[j];
            grid.moveTo(x, frame.top());
            grid.lineTo(x, frame.bottom());
        }
        painter.strokePath(grid, QPen(roleColor(ColorRole::separator, appearance), 1));
    }

    double y = frame.top();
    for (std::size_t i = 0; i < rows_.size() && i < layout.heights.size(); ++i) {
        double x = frame.left();
        // Walks the grid's columns and not the row's cells, so x moves on past cells that are
        // empty or absent.
        for (std::size_t j = 0; j < layout.widths.size(); ++j) {
            if (j < rows_[i].size() && !rows_[i][j].text.empty()) {
                QTextLayout text;
                prepare(text, rows_[i][j], QTextOption::WrapAtWordBoundaryOrAnywhere, appearance);
                // The same width heightAt was given, so the text fills just the height its row was
                // measured for.
                layOut(text, layout.widths[j] - horizontalPadding);
                painter.setPen(roleColor(ColorRole::label, appearance));
                // Half of each padding goes before the text; the other half remains after it.
                text.draw(&painter, QPointF(x + horizontalPadding / 2, y + verticalPadding / 2));
            }
            x += layout.widths[j];
        }
        y += layout.heights[i];
    }

    // Under the grid; a table without cells shows its footnote alone, from
    // the top of its picture.
    const QPointF notePosition = hasGrid ? QPointF(frame.left(), frame.bottom() + footnoteGap) : origin;
    painter.setFont(footnoteFont());
    painter.setPen(roleColor(ColorRole::secondaryLabel, appearance));
    const QFontMetricsF note(painter.font());
    // drawText places the baseline, so the ascent is added to make notePosition the top of the
    // text.
    painter.drawText(notePosition + QPointF(0, note.ascent()), footnote());
    painter.restore();
}

QString RichTableAttachment::footnote() { return QStringLiteral("Edit this table on ") + webDomainSetting(); }

// Applies to every table at once, as footnote() builds its text from the setting on each call.
void RichTableAttachment::setWebDomain(const QString& domain) { webDomainSetting() = domain; }

QString RichTableAttachment::webDomain() { return webDomainSetting(); }

}  // namespace vevu
