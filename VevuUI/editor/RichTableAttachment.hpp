// A table of a note, shown in the editor as one read-only picture: a grid
// with a shaded first row, the cell texts with their inline marks, and a
// footnote that sends the user to the web editor. Its cells are read once
// from the table's JSON; its layout is measured once per available width.
#pragma once

#include <QSizeF>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "editor/TableCells.hpp"
#include "kit/Appearance.hpp"

class QPainter;
class QPointF;

namespace vevu {

class RichTableAttachment {
public:
    struct Layout {
        std::vector<double> widths;   // per column, padding included
        std::vector<double> heights;  // per row, padding included
        QSizeF size;                  // the whole picture, footnote included

        friend bool operator==(const Layout&, const Layout&) = default;
    };

    static constexpr double cellTextSize = 13.8;
    static constexpr double footnoteSize = 11.25;
    static constexpr double horizontalPadding = 16;  // 8 on each side
    static constexpr double verticalPadding = 10;    // 5 above and below
    static constexpr double footnoteGap = 4;
    // The width of a line whose width is not known yet, and the least
    // width a table is ever fitted to.
    static constexpr double fallbackLineWidth = 320;
    static constexpr double smallestAvailableWidth = 120;
    // What the view keeps clear on either side of a line (the root frame's
    // side margin), and the two pixels of the grid's outer edges.
    static constexpr double lineSidePadding = 5;

    // Undecodable JSON gives a table without rows, shown as its footnote.
    explicit RichTableAttachment(std::string source);

    RichTableAttachment(const RichTableAttachment&) = delete;
    RichTableAttachment& operator=(const RichTableAttachment&) = delete;

    // The JSON the table was made from; the mirror keeps the attachment
    // while the text holds this same JSON.
    [[nodiscard]] const std::string& source() const { return source_; }
    [[nodiscard]] const std::vector<std::vector<TableCell>>& rows() const { return rows_; }
    [[nodiscard]] std::size_t columnCount() const;

    // The width a table may take on a line of `lineWidth` (the document's
    // text width less the block's margins): the line less the side padding
    // and 2, never below 120. A width that is not positive and finite is not
    // known: 320 less 2.
    [[nodiscard]] static double availableWidth(std::optional<double> lineWidth);

    // The layout for an available width, measured only when the width
    // differs from the last one asked for.
    const Layout& layout(double available);
    // Measures afresh, keeping nothing.
    [[nodiscard]] Layout measure(double available) const;
    // How many times the cells were measured: each new width costs one.
    [[nodiscard]] std::size_t measurementCount() const { return measurements_; }

    // Draws the table with its top left corner at `origin`, in the layout of
    // the last width asked for when its size is `size`, else measured at
    // `size`'s width.
    void draw(QPainter& painter, const QPointF& origin, const QSizeF& size, Appearance appearance) const;

    // "Edit this table on " and the web domain.
    [[nodiscard]] static QString footnote();
    // The web domain the footnote names; set once by the app. Its default
    // is the service's public web host.
    static void setWebDomain(const QString& domain);
    [[nodiscard]] static QString webDomain();

private:
    void drawLayout(QPainter& painter, const QPointF& origin, const Layout& layout, Appearance appearance) const;

    std::string source_;
    std::vector<std::vector<TableCell>> rows_;
    std::optional<std::pair<double, Layout>> cached_;
    mutable std::size_t measurements_ = 0;
};

}  // namespace vevu
