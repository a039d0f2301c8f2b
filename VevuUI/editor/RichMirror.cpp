#include "editor/RichMirror.hpp"

#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include "editor/RichFormats.hpp"
#include "editor/RichStyle.hpp"

namespace vevu {

namespace {

[[nodiscard]] int position(std::size_t offset) { return static_cast<int>(offset); }

void select(QTextCursor& cursor, std::size_t from, std::size_t to) {
    cursor.setPosition(position(from));
    cursor.setPosition(position(to), QTextCursor::KeepAnchor);
}

void writeParagraph(QTextCursor& cursor, const StyledParagraph& paragraph, RichObjectRegistry& objects) {
    const std::size_t start = paragraph.range.location;
    cursor.setPosition(position(start));
    cursor.setBlockFormat(blockFormat(paragraph.metrics));
    for (const StyledRun& run : paragraph.runs) {
        select(cursor, start + run.offset, start + run.offset + run.length);
        cursor.setCharFormat(charFormat(run.look, run.link, objects.appearance));
    }
    for (const StyledObject& object : paragraph.objects) {
        QTextCharFormat format;
        if (object.kind == StyledObjectKind::table) {
            objects.table(object.source);
            setTableObject(format, object.source);
        } else {
            setRuleObject(format);
        }
        select(cursor, start + object.offset, start + object.offset + 1);
        cursor.mergeCharFormat(format);
    }
}

// The format an empty block shows its caret in, and that Qt gives the block
// whose line end a selection reaches: the look of its first run.
void writeBlockCharFormat(QTextCursor& cursor, const StyledParagraph& paragraph, Appearance appearance) {
    if (paragraph.runs.empty()) return;
    cursor.setPosition(position(paragraph.range.location));
    const StyledRun& first = paragraph.runs.front();
    cursor.setBlockCharFormat(charFormat(first.look, first.link, appearance));
}

}  // namespace

RichMirror::RichMirror(QTextDocument& document, Appearance appearance)
    : document_(document), handler_(std::make_unique<RichObjectHandler>(objects_)) {
    objects_.appearance = appearance;
    handler_->install(document_);
    QTextOption option = document_.defaultTextOption();
    option.setTabStopDistance(RichStyle::listIndentStep);
    document_.setDefaultTextOption(option);
}

RichMirror::~RichMirror() = default;

void RichMirror::show(const AttributedText& text, const StyledText& pass) {
    QString characters(reinterpret_cast<const QChar*>(text.string().data()), static_cast<qsizetype>(text.length()));
    // Every line end becomes Qt's one paragraph separator.
    characters.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    characters.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QTextCursor cursor(&document_);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(characters);
    cursor.endEditBlock();
    shown_ = {};
    write(pass, {0, pass.paragraphs.size()});
}

void RichMirror::apply(const StyledText& pass, std::optional<TextRange> edited) {
    write(pass, changedParagraphs(shown_, pass, edited));
}

QTextCharFormat RichMirror::typingFormat(const Attributes& modelAttributes) const {
    return charFormat(RichStyle::styledAttributes(modelAttributes).look, std::nullopt, objects_.appearance);
}

void RichMirror::setAppearance(Appearance appearance) {
    objects_.appearance = appearance;
    const StyledText pass = shown_;
    write(pass, {0, pass.paragraphs.size()});
}

void RichMirror::write(const StyledText& pass, ChangedParagraphs paragraphs) {
    if (!paragraphs.empty()) {
        QTextCursor cursor(&document_);
        cursor.beginEditBlock();
        for (std::size_t i = paragraphs.first; i < paragraphs.end; ++i) {
            writeParagraph(cursor, pass.paragraphs[i], objects_);
        }
        for (std::size_t i = paragraphs.first; i < paragraphs.end; ++i) {
            writeBlockCharFormat(cursor, pass.paragraphs[i], objects_.appearance);
        }
        if (paragraphs.end < pass.paragraphs.size()) {
            writeBlockCharFormat(cursor, pass.paragraphs[paragraphs.end], objects_.appearance);
        }
        cursor.endEditBlock();
    }
    objects_.keepOnly(pass.tableSources());
    shown_ = pass;
}

}  // namespace vevu
