#include "editor/ParagraphFormatting.hpp"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <climits>
#include <vector>

#include "editor/RichFormats.hpp"

namespace vevu {

namespace {

void select(QTextCursor& cursor, std::size_t from, std::size_t to) {
    cursor.setPosition(documentPosition(from));
    cursor.setPosition(documentPosition(to), QTextCursor::KeepAnchor);
}

// What an object's character carries besides its run's look.
[[nodiscard]] QTextCharFormat objectFormat(const StyledObject& object, RichObjectRegistry& objects) {
    QTextCharFormat format;
    if (object.kind == StyledObjectKind::table) {
        objects.table(object.source);
        setTableObject(format, object.source);
    } else {
        setRuleObject(format);
    }
    return format;
}

// A stretch of a paragraph's characters that all take one format.
struct FormatSegment {
    std::size_t start = 0;  // from the paragraph's start
    std::size_t end = 0;
    QTextCharFormat format;
};

// The formats writeParagraph gives the paragraph's characters: its runs',
// with each object character on its own, its object merged in.
[[nodiscard]] std::vector<FormatSegment> wantedFormats(const StyledParagraph& paragraph, RichObjectRegistry& objects,
                                                       FormatCache& formats) {
    std::vector<const StyledObject*> placed;
    for (const StyledObject& object : paragraph.objects) placed.push_back(&object);
    std::sort(placed.begin(), placed.end(),
              [](const StyledObject* a, const StyledObject* b) { return a->offset < b->offset; });
    std::vector<FormatSegment> segments;
    auto next = placed.begin();
    for (const StyledRun& run : paragraph.runs) {
        const QTextCharFormat format = formats.format(run.look, run.link, objects.appearance);
        std::size_t at = run.offset;
        const std::size_t end = run.offset + run.length;
        for (; next != placed.end() && (*next)->offset < end; ++next) {
            const StyledObject& object = **next;
            if (object.offset < at) continue;
            if (object.offset > at) segments.push_back({at, object.offset, format});
            QTextCharFormat merged = format;
            merged.merge(objectFormat(object, objects));
            segments.push_back({object.offset, object.offset + 1, merged});
            at = object.offset + 1;
        }
        if (at < end) segments.push_back({at, end, format});
    }
    return segments;
}

// The paragraph's block format with the direction of the characters the
// block holds set outright, as Qt would resolve it. Left unset, Qt resolves
// it for every block after an edit each time it places them again, finding
// the block's pieces of text and reading up to its first strong character:
// in a long note that was a large share of each keystroke.
[[nodiscard]] QTextBlockFormat shownBlockFormat(const QTextBlock& block, const ParagraphMetrics& metrics,
                                                FormatCache& formats) {
    const Qt::LayoutDirection documentDirection = block.document()->defaultTextOption().textDirection();
    return formats.blockFormat(
        metrics, documentDirection != Qt::LayoutDirectionAuto ? documentDirection : firstStrongDirection(block.text()));
}

}  // namespace

int documentPosition(std::size_t offset) {
    return static_cast<int>(std::min<std::size_t>(offset, static_cast<std::size_t>(INT_MAX)));
}

void writeParagraph(QTextCursor& cursor, const StyledParagraph& paragraph, RichObjectRegistry& objects,
                    FormatCache& formats) {
    const std::size_t start = paragraph.range.location;
    cursor.setPosition(documentPosition(start));
    cursor.setBlockFormat(shownBlockFormat(cursor.block(), paragraph.metrics, formats));
    for (const StyledRun& run : paragraph.runs) {
        select(cursor, start + run.offset, start + run.offset + run.length);
        cursor.setCharFormat(formats.format(run.look, run.link, objects.appearance));
    }
    for (const StyledObject& object : paragraph.objects) {
        select(cursor, start + object.offset, start + object.offset + 1);
        cursor.mergeCharFormat(objectFormat(object, objects));
    }
}

void writeBlockCharFormat(QTextCursor& cursor, const StyledParagraph& paragraph, Appearance appearance,
                          FormatCache& formats) {
    if (paragraph.runs.empty()) return;
    cursor.setPosition(documentPosition(paragraph.range.location));
    const StyledRun& first = paragraph.runs.front();
    cursor.setBlockCharFormat(formats.format(first.look, first.link, appearance));
}

bool showsParagraph(const QTextDocument& document, const StyledParagraph& paragraph, RichObjectRegistry& objects,
                    FormatCache& formats) {
    const QTextBlock block = document.findBlock(documentPosition(paragraph.range.location));
    if (!block.isValid() || block.position() != documentPosition(paragraph.range.location)) return false;
    if (block.blockFormat() != shownBlockFormat(block, paragraph.metrics, formats)) return false;
    const std::vector<FormatSegment> segments = wantedFormats(paragraph, objects, formats);
    auto segment = segments.begin();
    // A block's fragments follow one another without gaps: their places are
    // counted along, since asking the document for each place walks its
    // fragment tree, a cost that grows with the note.
    std::size_t end = 0;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const std::size_t start = end;
        end = start + static_cast<std::size_t>(fragment.length());
        const QTextCharFormat format = fragment.charFormat();
        while (segment != segments.end() && segment->end <= start) ++segment;
        for (auto covering = segment; covering != segments.end() && covering->start < end; ++covering) {
            if (covering->format != format) return false;
        }
        if (segment == segments.end() || segment->start > start) return false;
    }
    return true;
}

bool showsBlockCharFormat(const QTextDocument& document, const StyledParagraph& paragraph, Appearance appearance,
                          FormatCache& formats) {
    if (paragraph.runs.empty()) return true;
    const StyledRun& first = paragraph.runs.front();
    return document.findBlock(documentPosition(paragraph.range.location)).charFormat() ==
           formats.format(first.look, first.link, appearance);
}

}  // namespace vevu
