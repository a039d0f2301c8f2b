#include "editor/RichMirror.hpp"

#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/ParagraphFormatting.hpp"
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

// Where the document's units `shown` and the editor text's `wanted` differ:
// everything between their longest common start and end, as a range of
// each.
struct Difference {
    TextRange shown;
    TextRange wanted;
};

[[nodiscard]] std::optional<Difference> difference(std::u16string_view shown, std::u16string_view wanted) {
    const std::size_t common = std::min(shown.size(), wanted.size());
    std::size_t prefix = 0;
    while (prefix < common && sameUnit(shown[prefix], wanted[prefix])) ++prefix;
    std::size_t suffix = 0;
    while (suffix < common - prefix && sameUnit(shown[shown.size() - 1 - suffix], wanted[wanted.size() - 1 - suffix])) {
        ++suffix;
    }
    if (prefix + suffix == shown.size() && prefix + suffix == wanted.size()) return std::nullopt;
    return Difference{{prefix, shown.size() - suffix - prefix}, {prefix, wanted.size() - suffix - prefix}};
}

// `total` less what comes before and after a stretch: the stretch's length,
// or none when they do not fit.
[[nodiscard]] std::size_t lengthBetween(std::size_t before, std::size_t total, std::size_t after) {
    return before + after <= total ? total - before - after : 0;
}

// What the block character format of paragraph `index` of `pass` is made
// from: its place and its first run. The paragraph after those a splice
// wrote may not have moved yet, and is read without moving it: a moved one
// there would make the next keystroke's splice move every paragraph after
// it.
[[nodiscard]] StyledParagraph blockCharLook(const StyledText& pass, std::size_t index) {
    const StyledParagraph& paragraph = pass.paragraphs[index];
    StyledParagraph look{pass.range(index), paragraph.metrics, {}, {}};
    if (!paragraph.runs.empty()) look.runs.push_back(paragraph.runs.front());
    return look;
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
    if (const std::optional<Difference> differs = difference(shown, wanted)) {
        replaceCharacters(differs->shown,
                          std::u16string_view(wanted).substr(differs->wanted.location, differs->wanted.length));
        edited = edited ? covering(*edited, differs->wanted) : differs->wanted;
    }
    apply(pass, edited);
}

void RichMirror::updateParagraphs(const AttributedText& text, TextRange span, StyledText part) {
    // What follows the span is the same in the text, in the document and in
    // the text of the shown pass.
    const TextRange edited = span.clamped(text.length());
    const std::size_t following = text.length() - edited.end();
    const TextRange shownSpan{edited.location, lengthBetween(edited.location, length(), following)};
    const std::u16string wanted = text.copyCharacters(edited);
    if (const std::optional<Difference> differs = difference(characters(shownSpan), wanted)) {
        replaceCharacters({edited.location + differs->shown.location, differs->shown.length},
                          std::u16string_view(wanted).substr(differs->wanted.location, differs->wanted.length));
    }
    const TextRange replaced{edited.location, lengthBetween(edited.location, shownLength_, following)};
    const bool tablesReplaced = shown_.showsTables(shown_.startingIn(replaced));
    const ChangedParagraphs written = shown_.splice(replaced, edited, std::move(part));
    shownLength_ = text.length();
    writeWhereDifferent(written);
    showEmptyLastBlockPlain();
    // A table no paragraph shows any more can only be one that was replaced.
    if (tablesReplaced) objects_.keepOnly(shown_.tableSources());
}

void RichMirror::replaceCharacters(TextRange shownRange, std::u16string_view wanted) {
    QTextCursor cursor(&document_);
    cursor.beginEditBlock();
    cursor.setPosition(documentPosition(shownRange.location));
    cursor.setPosition(documentPosition(shownRange.end()), QTextCursor::KeepAnchor);
    cursor.insertText(documentCharacters(wanted));
    cursor.endEditBlock();
}

std::size_t RichMirror::length() const {
    const int count = document_.characterCount();
    return count > 1 ? static_cast<std::size_t>(count - 1) : 0;
}

// Read block by block: a cursor placed in the document would lay out the
// text around it first.
std::u16string RichMirror::characters(TextRange range) const {
    const TextRange clamped = range.clamped(length());
    std::u16string units;
    units.reserve(clamped.length);
    for (QTextBlock block = document_.findBlock(documentPosition(clamped.location));
         block.isValid() && units.size() < clamped.length; block = block.next()) {
        const QString shown = block.text();
        const std::u16string_view text(reinterpret_cast<const char16_t*>(shown.constData()),
                                       static_cast<std::size_t>(shown.size()));
        const std::size_t start = static_cast<std::size_t>(block.position());
        const std::size_t from = std::min(clamped.location > start ? clamped.location - start : 0, text.size());
        units.append(text.substr(from, clamped.length - units.size()));
        if (units.size() < clamped.length) units.push_back(u'\n');
    }
    return units;
}

void RichMirror::apply(const StyledText& pass, std::optional<TextRange> edited) {
    write(pass, changedParagraphs(shown_, pass, edited));
}

QTextCharFormat RichMirror::typingFormat(const Attributes& modelAttributes) const {
    return formats_.format(RichStyle::styledAttributes(modelAttributes).look, std::nullopt, objects_.appearance);
}

void RichMirror::setAppearance(Appearance appearance) {
    objects_.appearance = appearance;
    shown_.settle();
    const StyledText pass = shown_;
    write(pass, {0, pass.paragraphs.size()});
}

void RichMirror::write(const StyledText& pass, ChangedParagraphs paragraphs) {
    if (!paragraphs.empty()) {
        QTextCursor cursor(&document_);
        cursor.beginEditBlock();
        for (std::size_t i = paragraphs.first; i < paragraphs.end; ++i) {
            writeParagraph(cursor, pass.paragraphs[i], objects_, formats_);
        }
        for (std::size_t i = paragraphs.first; i < paragraphs.end; ++i) {
            writeBlockCharFormat(cursor, pass.paragraphs[i], objects_.appearance, formats_);
        }
        if (paragraphs.end < pass.paragraphs.size()) {
            writeBlockCharFormat(cursor, pass.paragraphs[paragraphs.end], objects_.appearance, formats_);
        }
        cursor.endEditBlock();
    }
    showEmptyLastBlockPlain();
    objects_.keepOnly(pass.tableSources());
    shown_ = pass;
    shownLength_ = length();
}

// Qt gives a block it splits off, or the blocks a whole new text brings, the
// format of the block they came from; an empty last paragraph is styled by
// no paragraph of a pass, and its block is not written. It shows Qt's plain
// block format, as in a document that never showed anything else.
void RichMirror::showEmptyLastBlockPlain() {
    const QTextBlock last = document_.lastBlock();
    if (!last.isValid() || last.length() != 1 || last.blockFormat() == QTextBlockFormat()) return;
    QTextCursor cursor(last);
    cursor.setBlockFormat(QTextBlockFormat());
}

void RichMirror::writeWhereDifferent(ChangedParagraphs paragraphs) {
    QTextCursor cursor(&document_);
    bool writing = false;
    const auto startWriting = [&cursor, &writing] {
        if (!std::exchange(writing, true)) cursor.beginEditBlock();
    };
    for (std::size_t i = paragraphs.first; i < paragraphs.end; ++i) {
        const StyledParagraph& paragraph = shown_.paragraphs[i];
        if (showsParagraph(document_, paragraph, objects_, formats_)) continue;
        startWriting();
        writeParagraph(cursor, paragraph, objects_, formats_);
    }
    // Written line ends change the block character format of the block
    // after them, so these are compared once every paragraph is written.
    const std::size_t last = std::min(paragraphs.end + 1, shown_.paragraphs.size());
    for (std::size_t i = paragraphs.first; i < last; ++i) {
        const StyledParagraph paragraph = blockCharLook(shown_, i);
        if (showsBlockCharFormat(document_, paragraph, objects_.appearance, formats_)) continue;
        startWriting();
        writeBlockCharFormat(cursor, paragraph, objects_.appearance, formats_);
    }
    if (writing) cursor.endEditBlock();
}

}  // namespace vevu
