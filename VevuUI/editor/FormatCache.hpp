// The character formats of run looks and the block formats of paragraph
// metrics, made once and handed out again. A character format is built from
// a font and a dozen properties; the mirror asks for the formats of every run
// and of the block of the paragraph typed into on every keystroke, and
// building them anew each time was a good part of that keystroke. A cached
// format also keeps its hash, so comparing it with the document's format
// mostly compares two numbers.
#pragma once

#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "editor/ParagraphMetrics.hpp"
#include "editor/RunLook.hpp"
#include "kit/Appearance.hpp"

namespace vevu {

class FormatCache {
public:
    // What charFormat() gives for the same look, link and appearance; valid
    // until the next call. Formats made before the application font or the
    // system's fixed font changed are made again.
    [[nodiscard]] const QTextCharFormat& format(const RunLook& look, const std::optional<std::string>& link,
                                                Appearance appearance);

    // What blockFormat() gives for the metrics, with `direction` set.
    [[nodiscard]] const QTextBlockFormat& blockFormat(const ParagraphMetrics& metrics, Qt::LayoutDirection direction);

private:
    struct BlockEntry {
        ParagraphMetrics metrics;
        Qt::LayoutDirection direction;
        QTextBlockFormat format;
    };
    struct Entry {
        RunLook look;
        std::optional<std::string> link;
        Appearance appearance;
        QTextCharFormat format;
    };

    // A note shows few looks and metrics; the links of a long note are many,
    // so each list starts over once it holds this many.
    static constexpr std::size_t capacity = 64;

    std::vector<Entry> entries_;
    std::vector<BlockEntry> blocks_;
    // The fonts the entries were made with.
    QFont applicationFont_;
    QFont fixedFont_;
};

}  // namespace vevu
