// The document the user sees and types into: a mirror of the editor text
// whose formats show the styling pass. The editor text stays the truth; the
// mirror holds only looks, and every pass is written over it, paragraph by
// paragraph, skipping those whose look the last pass already wrote.
//
// Positions are the same in both: one UTF-16 unit per character, one per
// line end (the editor text uses single-unit line ends).
#pragma once

#include <QTextCharFormat>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/FormatCache.hpp"
#include "editor/RichObjects.hpp"
#include "editor/StyledText.hpp"
#include "kit/Appearance.hpp"
#include "richtext/AttributedText.hpp"
#include "richtext/Attributes.hpp"
#include "richtext/TextRange.hpp"

class QTextDocument;

namespace vevu {

class RichMirror {
public:
    // Installs the object handlers on `document`, which must outlive the
    // mirror, and gives it the list items' default tab distance.
    explicit RichMirror(QTextDocument& document, Appearance appearance = Appearance::light);
    ~RichMirror();

    RichMirror(const RichMirror&) = delete;
    RichMirror& operator=(const RichMirror&) = delete;

    [[nodiscard]] QTextDocument& document() const { return document_; }

    // Replaces the document's characters with the text's and writes the
    // whole pass over them.
    void show(const AttributedText& text, const StyledText& pass);

    // Brings the document to `text` and its pass: the characters between
    // the longest common start and end of what the document shows and
    // `text` are written again, then the paragraphs whose look changed or
    // that meet those characters or `edited` (characters the widget itself
    // changed, already in both).
    void update(const AttributedText& text, const StyledText& pass, std::optional<TextRange> edited = std::nullopt);

    // Brings the document to `text` after an edit that changed only the
    // paragraphs of `span` since the last pass: a stretch of whole
    // paragraphs of `text` with their line ends, whose pass is `part`. The
    // document may differ from `text` inside the span alone (it may hold the
    // widget's own change there). The characters that differ are written
    // again, then the looks of the span's paragraphs where the document does
    // not show them yet. Costs what the span holds, not what the text does.
    void updateParagraphs(const AttributedText& text, TextRange span, StyledText part);

    // How many units the document shows; its last block end is not counted.
    [[nodiscard]] std::size_t length() const;
    // The document's characters in `range` (clamped) as units of the editor
    // text: a block separator reads as "\n".
    [[nodiscard]] std::u16string characters(TextRange range) const;

    // Writes a pass of the text the document already shows. Paragraphs whose
    // look equals the last pass's are skipped, unless they meet `edited`, the
    // range of the text whose characters changed since that pass. Table
    // attachments no paragraph shows any more are dropped.
    void apply(const StyledText& pass, std::optional<TextRange> edited = std::nullopt);

    // The format newly typed characters take in the document before the next
    // pass: the look of the typing attributes (model keys) in this
    // appearance.
    [[nodiscard]] QTextCharFormat typingFormat(const Attributes& modelAttributes) const;

    // Writes every format again in the new appearance's colours.
    void setAppearance(Appearance appearance);
    [[nodiscard]] Appearance appearance() const { return objects_.appearance; }

    [[nodiscard]] const RichObjectRegistry& objects() const { return objects_; }
    // The pass the document shows, every paragraph in its place.
    [[nodiscard]] const StyledText& shown() const {
        shown_.settle();
        return shown_;
    }

private:
    void write(const StyledText& pass, ChangedParagraphs paragraphs);
    // Writes the paragraphs of the shown pass, and the block character format
    // of the one after them, where the document does not show them yet.
    void writeWhereDifferent(ChangedParagraphs paragraphs);
    // Gives an empty last block the format it has in a fresh document.
    void showEmptyLastBlockPlain();
    // Makes the document's characters in `shownRange` read `wanted`,
    // writing only the units between their common start and end.
    void replaceCharacters(TextRange shownRange, std::u16string_view wanted);

    QTextDocument& document_;
    RichObjectRegistry objects_;
    // Mutable so that the typing format may be made once and kept.
    mutable FormatCache formats_;
    std::unique_ptr<RichObjectHandler> handler_;
    // Mutable so that reading it may move the paragraphs a splice left
    // where they were.
    mutable StyledText shown_;
    // The length of the text `shown_` is the pass over.
    std::size_t shownLength_ = 0;
};

}  // namespace vevu
