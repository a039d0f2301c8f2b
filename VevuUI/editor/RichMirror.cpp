#include "editor/RichMirror.hpp"
#include "editor/QtPosition.hpp"

#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

#include "editor/RichFormats.hpp"
#include "editor/RichStyle.hpp"

namespace vevu {

namespace {

[[nodiscard]] bool isLineEnd(char16_t unit) { return unit == u'\n' || unit == u'\r' || unit == u'\u2029'; }

// A unit of the document against one of the editor text: every line end
// is the document's one block separator.
[[nodiscard]] bool sameUnit(char16_t shown, char16_t text) {
    return shown == text || (isLineEnd(shown) && isLineEnd(text));
}

[[nodiscard]] QString documentCharacters(std::u16string_view text) {
    QString characters(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
    // Every line end becomes Qt's one paragraph separator.
    characters.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    characters.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return characters;
}

// The smallest range that holds both.
[[nodiscard]] TextRange covering(TextRange a, TextRange b) {
    const std::size_t start = std::min(a.location, b.location);
    return {start, std::max(a.end(), b.end()) - start};
}

void select(QTextCursor& cursor, std::size_t from, std::size_t to) {
    cursor.setPosition(qtPosition(from));
    cursor.setPosition(qtPosition(to), QTextCursor::KeepAnchor);
}

void writeParagraph(QTextCursor& cursor, const StyledParagraph& paragraph, RichObjectRegistry& objects) {
    const std::size_t start = paragraph.range.location;
    cursor.setPosition(qtPosition(start));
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
    cursor.setPosition(qtPosition(paragraph.range.location));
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
    QTextCursor cursor(&document_);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(documentCharacters(text.string()));
    cursor.endEditBlock();
    shown_ = {};
    write(pass, {0, pass.paragraphs.size()});
}

void RichMirror::update(const AttributedText& text, const StyledText& pass, std::optional<TextRange> edited) {
    const QString raw = document_.toRawText();
    const std::u16string_view shown(reinterpret_cast<const char16_t*>(raw.constData()), length());
    const std::u16string& wanted = text.string();
    const std::size_t common = std::min(shown.size(), wanted.size());
    std::size_t prefix = 0;
    while (prefix < common && sameUnit(shown[prefix], wanted[prefix])) ++prefix;
    std::size_t suffix = 0;
    while (suffix < common - prefix && sameUnit(shown[shown.size() - 1 - suffix], wanted[wanted.size() - 1 - suffix])) {
        ++suffix;
    }
    if (prefix + suffix < shown.size() || prefix + suffix < wanted.size()) {
        const TextRange rewritten{prefix, wanted.size() - suffix - prefix};
        QTextCursor cursor(&document_);
        cursor.beginEditBlock();
        select(cursor, prefix, shown.size() - suffix);
        cursor.insertText(documentCharacters(std::u16string_view(wanted).substr(prefix, rewritten.length)));
        cursor.endEditBlock();
        edited = edited ? covering(*edited, rewritten) : rewritten;
    }
    apply(pass, edited);
}

std::size_t RichMirror::length() const {
    const int count = document_.characterCount();
    return count > 1 ? static_cast<std::size_t>(count - 1) : 0;
}

std::u16string RichMirror::characters(TextRange range) const {
    const TextRange clamped = range.clamped(length());
    QTextCursor cursor(&document_);
    select(cursor, clamped.location, clamped.end());
    const QString selected = cursor.selectedText();
    std::u16string units(reinterpret_cast<const char16_t*>(selected.constData()),
                         static_cast<std::size_t>(selected.size()));
    std::replace(units.begin(), units.end(), u'\u2029', u'\n');
    return units;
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
