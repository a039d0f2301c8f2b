/*
 * Checks how an attributed text looks once it is mirrored into a QTextDocument. Most tests build
 * the same sample, let RichStyle compute its looks, hand both to a RichMirror, and read block
 * formats, character formats, table attachments or painted pixels back from the document. Tests of
 * partial updates make one edit in the text and usually the same edit in the document, pass the
 * mirror a new styling, and compare the result with a second document shown from scratch. The
 * order matters there: the styling has to come from the text as it stands after the edit, and
 * ranges are given in that text.
 */
#include "editor/RichMirror.hpp"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorTextFixtures.hpp"
#include "MirrorLooks.hpp"
#include "editor/LinkCursor.hpp"
#include "editor/RichFormats.hpp"
#include "editor/RichStyle.hpp"
#include "kit/Colors.hpp"
#include "kit/FontSize.hpp"
#include "richtext/AttributeKey.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class Mirror : public fixtures::WidgetTest {};

using fixtures::block;
using fixtures::formatAt;
using fixtures::shownBy;
using fixtures::with;

// Serves both as the attribute's value and as the key under which the mirror keeps the table's
// attachment, so tests find the attachment with this same string.
const std::string tableJSON =
    R"({"type":"table","content":[{"type":"tableRow","content":[{"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"Name"}]}]}]}]})";

// Positions of the sample's paragraphs.
constexpr int headingAt = 0;  // "Title\n"
// Inside this paragraph the bold word starts at offset 5, the code at 10 and the link at 15; the
// tests add these to `bodyAt`.
constexpr int bodyAt = 6;     // "Some bold code link\n"
constexpr int quoteAt = 26;   // "Quoted\n"
constexpr int itemAt = 33;    // "\u25E6\tinner\n": the marker, then the text
// The object character and its newline take two positions, so the table follows at 41 + 2 = 43.
constexpr int ruleAt = 41;    // "\uFFFC\n"
constexpr int tableAt = 43;   // "\uFFFC\n"

// The position constants above are counted from these strings, so a change in the length of one
// moves every constant after it. Each newline carries the block attribute of the paragraph it
// ends.
AttributedText sampleText() {
    AttributedText text;
    text.append(u"Title\n", block("h1"));
    text.append(u"Some ", block("p"));
    text.append(u"bold", with(block("p"), AttributeKey::vevuBold, true));
    text.append(u" ", block("p"));
    text.append(u"code", with(block("p"), AttributeKey::vevuCode, true));
    text.append(u" ", block("p"));
    text.append(u"link", with(block("p"), AttributeKey::link, std::string("https://a.example")));
    text.append(u"\n", block("p"));
    text.append(u"Quoted\n", block("q"));
    text.append(u"\u25E6\t", with(block("i:b.o1"), AttributeKey::vevuMarker, true));
    text.append(u"inner\n", block("i:b.o1"));
    // The rule and the table are the same object character. Here the block attribute alone makes
    // it a rule; the table below stands in an ordinary paragraph and is told apart by its two
    // extra attributes.
    text.append(u"\uFFFC\n", block("r"));
    text.append(u"\uFFFC",
                with(with(block("p"), AttributeKey::vevuTable, true), AttributeKey::vevuOpaqueBlock, tableJSON));
    text.append(u"\nend", block("p"));
    return text;
}

}  // namespace

// Margins, indents and line spacing belong to a paragraph, so they are read from the block that
// contains each position, not from its characters.
TEST_F(Mirror, BlockFormatsCarryTheParagraphMetrics) {
    QTextDocument document;
    RichMirror mirror(document);
    AttributedText text = sampleText();
    mirror.show(text, RichStyle::restyle(text));
    // One document position for each unit of the text is what lets every test use the same offsets
    // on both sides. A character added or lost by the mirror would shift all the checks that
    // follow.
    ASSERT_EQ(document.toPlainText().size(), static_cast<qsizetype>(text.length()));
    EXPECT_EQ(document.defaultTextOption().tabStopDistance(), 24);

    const QTextBlockFormat heading = document.findBlock(headingAt).blockFormat();
    EXPECT_EQ(heading.topMargin(), 9);
    EXPECT_EQ(heading.bottomMargin(), 2);
    EXPECT_EQ(heading.lineHeight(), 3);
    EXPECT_EQ(heading.lineHeightType(), QTextBlockFormat::LineDistanceHeight);

    const QTextBlockFormat quote = document.findBlock(quoteAt).blockFormat();
    // A quote is set in by 0.6 of the 24 pixel step, 14.4 pixels, and its first line gets no
    // indent of its own.
    EXPECT_EQ(quote.leftMargin(), 24 * 0.6);
    EXPECT_EQ(quote.textIndent(), 0);
    EXPECT_EQ(quote.bottomMargin(), 4);

    const QTextBlockFormat item = document.findBlock(itemAt).blockFormat();
    // The item is nested two deep: 2 times 24 gives the margin of 48, and the negative indent
    // pulls only the first line back to 24, where the marker goes.
    EXPECT_EQ(item.leftMargin(), 48);
    EXPECT_EQ(item.textIndent(), -24);
    ASSERT_EQ(item.tabPositions().size(), 1);
    EXPECT_EQ(item.tabPositions()[0].type, QTextOption::LeftTab);
    // Laid out, the marker hangs at 24 and the text after its tab starts at
    // 48, where the item's wrapped lines start.
    document.setDocumentMargin(0);
    // A fixed width gives the lines something to be laid out in; with the document margin at 0,
    // the positions below come from the block's own margin and indent.
    document.setTextWidth(400);
    const QTextBlock itemBlock = document.findBlock(itemAt);
    const QTextLine firstLine = itemBlock.layout()->lineAt(0);
    const double left = itemBlock.layout()->position().x();
    // `cursorToX` counts from the layout's origin, so the layout's own x is added. Cursor 0 is
    // before the marker and cursor 2 is after the marker and its tab.
    EXPECT_NEAR(left + firstLine.cursorToX(0), 24, 0.5);
    EXPECT_NEAR(left + firstLine.cursorToX(2), 48, 0.5);

    EXPECT_EQ(document.findBlock(ruleAt).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(document.findBlock(ruleAt).blockFormat().topMargin(), 4);
}

TEST_F(Mirror, CharacterFormatsCarryTheRunLooks) {
    QTextDocument document;
    RichMirror mirror(document);
    AttributedText text = sampleText();
    mirror.show(text, RichStyle::restyle(text));
    const Appearance light = Appearance::light;
    const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();

    const QTextCharFormat heading = formatAt(document, headingAt);
    // The heading's 20.25 is 1.35 times the 15 pixels of body text, and the 13.8 of code further
    // down is 0.92 times it. Sizes are compared with a small tolerance because they are fractions.
    EXPECT_NEAR(fontPixelSize(heading.font()), 20.25, 1e-6);
    EXPECT_EQ(heading.font().weight(), QFont::DemiBold);
    EXPECT_EQ(heading.foreground().color(), roleColor(ColorRole::label, light));
    // Offset 4 is the last letter of "Title", so the font holds for the whole run and not just its
    // first character.
    EXPECT_EQ(formatAt(document, headingAt + 4).font(), heading.font());

    const QTextCharFormat plain = formatAt(document, bodyAt);
    EXPECT_NEAR(fontPixelSize(plain.font()), 15, 1e-6);
    EXPECT_EQ(plain.font().weight(), QFont::Normal);
    EXPECT_EQ(plain.font().family(), QApplication::font().family());
    // Asks for the property itself, not for a transparent brush: plain text must carry no
    // background at all. The check after a code mark is removed relies on the same distinction.
    EXPECT_FALSE(plain.hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_FALSE(plain.fontUnderline());

    EXPECT_EQ(formatAt(document, bodyAt + 5).font().weight(), QFont::DemiBold);

    const QTextCharFormat code = formatAt(document, bodyAt + 10);
    EXPECT_NEAR(fontPixelSize(code.font()), 13.8, 1e-6);
    EXPECT_EQ(code.font().family(), fixedFamily);
    EXPECT_EQ(code.background().color(), faintFillColor(light));
    // The tolerance leaves room for an alpha rounded to 8 bits: 31/255 is about 0.1216.
    EXPECT_NEAR(code.background().color().alphaF(), 0.12, 0.003);

    const QTextCharFormat link = formatAt(document, bodyAt + 15);
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("https://a.example"));
    EXPECT_TRUE(link.fontUnderline());
    // The link's colour comes with its run, while in a quote the block's colour wins, as the
    // typing format test shows.
    EXPECT_EQ(link.foreground().color(), roleColor(ColorRole::accentText, light));

    const QTextCharFormat quote = formatAt(document, quoteAt);
    EXPECT_TRUE(quote.font().italic());
    EXPECT_EQ(quote.foreground().color(), roleColor(ColorRole::secondaryLabel, light));

    // A numbered list's marker is monospaced at the body size.
    const QTextCharFormat marker = formatAt(document, itemAt);
    EXPECT_EQ(marker.font().family(), fixedFamily);
    EXPECT_NEAR(fontPixelSize(marker.font()), 15, 1e-6);
    EXPECT_EQ(marker.foreground().color(), roleColor(ColorRole::secondaryLabel, light));

    EXPECT_EQ(formatAt(document, ruleAt).objectType(), RichObjectType::rule);
    const QTextCharFormat table = formatAt(document, tableAt);
    EXPECT_EQ(table.objectType(), RichObjectType::table);
    // The object character's format carries the JSON along, which ties the character in the
    // document to the attachment kept under that key.
    EXPECT_EQ(table.property(tableKeyProperty).toString().toStdString(), tableJSON);
    // The newline right after the table must be ordinary text again; an object type spilling over
    // would turn it into a second object.
    EXPECT_EQ(formatAt(document, tableAt + 1).objectType(), 0);
}

// Here the styling covers the whole text on each pass, and the range only tells the mirror which
// characters are new in the document. What else changed look, such as the second half of a split
// quote, the mirror has to find by itself.
TEST_F(Mirror, WritingOnlyWhatChangedShowsWhatAFreshShowShows) {
    QTextDocument incremental;
    RichMirror mirror(incremental);
    AttributedText text = sampleText();
    mirror.show(text, RichStyle::restyle(text));

    struct Edit {
        TextRange range;
        std::u16string characters;
        Attributes attributes;
        // How the characters first appear in the document: stale typing
        // formats must not survive the pass.
        QTextCharFormat typed;
    };
    // Bold text is shown as DemiBold, so a Black weight that survived the pass could not be
    // mistaken for a wanted look.
    QTextCharFormat staleBold;
    staleBold.setFontWeight(QFont::Black);
    // The edits add up, and each range counts in the text the earlier ones left. Three letters
    // typed at 7 move the bold word from 11 to 14, which is why the second edit replaces two
    // letters at `bodyAt + 8`.
    const Edit edits[] = {
        {{bodyAt + 1, 0}, u"xyz", block("p"), {}},                                    // typed into plain text
        {{bodyAt + 8, 2}, u"B", with(block("p"), AttributeKey::vevuBold, true), {}},  // replaced inside bold
        {{quoteAt + 3, 0}, u"\n", block("q"), {}},                                    // a quote split in two
        {{0, 6}, u"", block("p"), {}},                                                // the heading removed
        {{3, 0}, u"new\n", block("h3"), {}},                                          // a heading inserted
        {{1, 1}, u"Q", block("p"), staleBold},                                        // one letter for another
    };
    for (const Edit& edit : edits) {
        text.replace(edit.range, edit.characters, edit.attributes);
        QTextCursor cursor(&incremental);
        cursor.setPosition(static_cast<int>(edit.range.location));
        cursor.setPosition(static_cast<int>(edit.range.end()), QTextCursor::KeepAnchor);
        // Repeats the edit in the document as a widget would: the selected range is replaced, an
        // empty string just deletes it, and a newline starts a new block. The formats are still
        // wrong at this point, and the next call has to put them right.
        cursor.insertText(QString::fromStdU16String(edit.characters), edit.typed);
        // The range covers the new characters, not the ones they replaced. After a deletion it is
        // empty and marks only the place of the cut.
        mirror.apply(RichStyle::restyle(text), TextRange{edit.range.location, edit.characters.size()});

        QTextDocument fresh;
        RichMirror freshMirror(fresh);
        freshMirror.show(text, RichStyle::restyle(text));
        // Checked first and fatally, since comparing formats position by position means nothing
        // when the characters differ.
        ASSERT_EQ(incremental.toPlainText(), fresh.toPlainText());
        EXPECT_TRUE(shownBy(incremental) == shownBy(fresh)) << incremental.toPlainText().toStdString();
    }

    // A mark removed: its look goes with it.
    text.removeAttribute(AttributeKey::vevuCode, {0, text.length()});
    // No character changed, so no range is given: the mirror has to notice the lost look by
    // comparing the new styling with the one it shows.
    mirror.apply(RichStyle::restyle(text));
    // `characterCount` includes the separator that ends the last block, so the loop stops one
    // short of it.
    for (int at = 0; at + 1 < incremental.characterCount(); ++at) {
        EXPECT_FALSE(formatAt(incremental, at).hasProperty(QTextFormat::BackgroundBrush)) << at;
    }
}

// An edit shown by restyling only the paragraphs around it leaves the
// document as a fresh show of the whole text leaves it: whatever the widget
// typed there first, in whatever format, and whatever the edit changed that
// the document does not show yet.
TEST_F(Mirror, UpdatingTheParagraphsAroundAnEditShowsWhatAFreshShowShows) {
    QTextDocument incremental;
    RichMirror mirror(incremental);
    AttributedText text = sampleText();
    mirror.show(text, RichStyle::restyle(text));

    QTextCharFormat staleBold;
    staleBold.setFontWeight(QFont::Black);
    struct Edit {
        const char* name;
        TextRange range;
        std::u16string characters;
        Attributes attributes;
        // Whether the widget typed the characters into the document itself,
        // and in which format.
        bool typed;
        QTextCharFormat format;
    };
    // Each edit applies to the text the one before it left.
    const Edit edits[] = {
        {"typed into plain text", {bodyAt + 1, 0}, u"xyz", block("p"), true, {}},
        {"typed in a stale format", {bodyAt + 2, 0}, u"Q", block("p"), true, staleBold},
        // The quote now starts with a strong right-to-left letter.
        {"a Hebrew letter in place of the first", {quoteAt + 4, 1}, u"\u05E9", block("q"), true, {}},
        {"a quote split in two", {quoteAt + 3 + 4, 0}, u"\n", block("q"), true, {}},
        {"a marker the document does not show yet",
         {itemAt + 5, 2},
         u"\u2022\t",
         with(block("i:b"), AttributeKey::vevuMarker, true),
         false,
         {}},
        {"the heading removed", {0, 6}, u"", block("p"), true, {}},
        {"the rule removed", {ruleAt - 1, 2}, u"", block("p"), true, {}},
        {"typed before the table", {ruleAt - 1, 0}, u"t", block("p"), true, {}},
        {"typed at the end", {46, 0}, u"!", block("p"), true, staleBold},
    };
    // The offsets follow the running change in length. After the first five edits the item stands
    // 5 later, at `itemAt + 5`. Removing the heading takes 6 away, which leaves the rule at
    // `ruleAt - 1`. Removing the rule and typing "t" bring the text from 48 characters to 46,
    // where the last edit appends.
    for (const Edit& edit : edits) {
        text.replace(edit.range, edit.characters, edit.attributes);
        // When this is false the document still holds the old characters, and the update below has
        // to write the new ones as well as their looks.
        if (edit.typed) {
            QTextCursor cursor(&incremental);
            cursor.setPosition(static_cast<int>(edit.range.location));
            cursor.setPosition(static_cast<int>(edit.range.end()), QTextCursor::KeepAnchor);
            cursor.insertText(QString::fromStdU16String(edit.characters), edit.format);
        }
        // Widened to whole paragraphs because block formats can't be applied to part of one, and
        // because a new or removed newline changes the paragraphs on both sides of it.
        const TextRange span = RichStyle::paragraphsAround(text, {edit.range.location, edit.characters.size()});
        mirror.updateParagraphs(text, span, RichStyle::restyle(text, span));

        // The full pass works on a copy, so nothing it may do to its argument reaches the text
        // that the incremental side carries into the next edit.
        AttributedText whole = text;
        const StyledText pass = RichStyle::restyle(whole);
        QTextDocument fresh;
        RichMirror freshMirror(fresh);
        freshMirror.show(whole, pass);
        ASSERT_EQ(incremental.toPlainText(), fresh.toPlainText()) << edit.name;
        EXPECT_TRUE(shownBy(incremental) == shownBy(fresh)) << edit.name;
        // The mirror's own record must match too, not just the document. Paragraphs after the edit
        // are not restyled, yet their ranges have to move with the text, or the next update would
        // start from wrong positions.
        ASSERT_EQ(mirror.shown().paragraphs.size(), pass.paragraphs.size()) << edit.name;
        for (std::size_t i = 0; i < pass.paragraphs.size(); ++i) {
            EXPECT_EQ(mirror.shown().paragraphs[i].range, pass.paragraphs[i].range) << edit.name << ", paragraph " << i;
            EXPECT_TRUE(mirror.shown().paragraphs[i].sameLook(pass.paragraphs[i])) << edit.name << ", paragraph " << i;
        }
    }
    // The table was never edited, only moved, so after all the edits exactly one attachment
    // remains.
    EXPECT_EQ(mirror.objects().tableCount(), 1U);
}

// Every block carries the direction Qt itself resolves from the block's
// characters when none is set, so that setting it changes nothing shown.
TEST_F(Mirror, BlocksCarryTheDirectionQtResolvesFromTheirCharacters) {
    const std::u16string paragraphs[] = {
        u"plain words",
        u"\u05E9\u05DC\u05D5\u05DD",        // Hebrew
        u"\u0645\u0631\u062D\u0628\u0627",  // Arabic
        u"42, (\u05D0) then words",         // neutrals and digits first
        u"",                                // an empty paragraph between others
        u"\U0001F642 \U00010900 letters",   // emoji, then a letter of a surrogate pair
        u"\uFFFC \u2067\u0627\u2069 abc",   // an object and isolates before the letters
        u"12 34",                           // no strong character
    };
    AttributedText text;
    for (const std::u16string& paragraph : paragraphs) text.append(paragraph + u"\n", block("p"));
    text.append(u"end", block("p"));
    QTextDocument document;
    RichMirror mirror(document);
    mirror.show(text, RichStyle::restyle(text));

    QTextDocument resolved;
    // Plain text sets no direction on its blocks, so `textDirection` here is what Qt works out
    // from the characters alone. That makes this document the reference.
    resolved.setPlainText(document.toPlainText());
    ASSERT_EQ(resolved.blockCount(), document.blockCount());
    QTextBlock plain = resolved.begin();
    for (QTextBlock shown = document.begin(); shown.isValid(); shown = shown.next(), plain = plain.next()) {
        // The property must be present even where the direction is left to right; equal directions
        // alone would also hold if the mirror had set nothing.
        EXPECT_TRUE(shown.blockFormat().hasProperty(QTextFormat::LayoutDirection)) << shown.text().toStdString();
        EXPECT_EQ(shown.textDirection(), plain.textDirection()) << shown.text().toStdString();
    }
    // Fixed expectations for two blocks, so that the test can't pass by both documents agreeing on
    // left to right everywhere. In block 5 the deciding letter is U+10900, a surrogate pair that
    // has to be read as one code point.
    EXPECT_EQ(document.findBlockByNumber(1).textDirection(), Qt::RightToLeft);
    EXPECT_EQ(document.findBlockByNumber(5).textDirection(), Qt::RightToLeft);
}

TEST_F(Mirror, TablesKeepTheirAttachmentWhileTheirJSONStays) {
    QTextDocument document;
    RichMirror mirror(document);
    AttributedText text = sampleText();
    mirror.show(text, RichStyle::restyle(text));
    // The address is kept to compare later: finding an equal attachment is not enough, it has to
    // be the same object.
    const RichTableAttachment* first = mirror.objects().findTable(tableJSON);
    ASSERT_NE(first, nullptr);

    // Edits elsewhere keep the very same object, measured once per width.
    text.replace({bodyAt, 0}, u"more ", block("p"));
    QTextCursor(&document).insertText(QStringLiteral("more "));
    mirror.apply(RichStyle::restyle(text), TextRange{0, 5});
    mirror.apply(RichStyle::restyle(text));
    EXPECT_EQ(mirror.objects().findTable(tableJSON), first);
    EXPECT_EQ(mirror.objects().tableCount(), 1U);

    // Other JSON, another attachment; the old one is dropped.
    const std::string otherJSON = R"({"type":"table","content":[]})";
    // The inserted "more " moved the rule to 46 and the table to 48. Searching from `ruleAt + 6`,
    // which is 47, skips the rule's object character and finds the table's.
    const std::size_t table = text.string().find(u'\uFFFC', static_cast<std::size_t>(ruleAt) + 6);
    // Only the attribute changes, the character stays where it is, so the pass below needs no
    // range. The new JSON is a new key, and the look has to be seen as changed even though the
    // text is the same.
    text.addAttribute(AttributeKey::vevuOpaqueBlock, otherJSON, {table, 1});
    mirror.apply(RichStyle::restyle(text));
    EXPECT_EQ(mirror.objects().findTable(tableJSON), nullptr);
    EXPECT_NE(mirror.objects().findTable(otherJSON), nullptr);

    // No table left, no attachment left.
    text.erase({table, 1});
    QTextCursor cursor(&document);
    cursor.setPosition(static_cast<int>(table));
    // Deletes the same character in the document that was erased from the text; the pass then gets
    // an empty range at that place.
    cursor.deleteChar();
    mirror.apply(RichStyle::restyle(text), TextRange{table, 0});
    EXPECT_EQ(mirror.objects().tableCount(), 0U);
}

TEST_F(Mirror, TablesAreMeasuredForTheLineTheyStandOn) {
    QTextDocument document;
    RichMirror mirror(document);
    AttributedText text = sampleText();
    mirror.show(text, RichStyle::restyle(text));
    document.setTextWidth(332);
    (void)document.documentLayout()->documentSize();
    RichTableAttachment* attachment = mirror.objects().findTable(tableJSON);
    ASSERT_NE(attachment, nullptr);
    // Laying the document out has already measured the table for its line, so the count is at
    // least 1 before the test asks for a layout itself.
    const std::size_t measured = attachment->measurementCount();
    EXPECT_GE(measured, 1U);
    // 332 less two side paddings of 5 and 2: the width already measured.
    (void)attachment->layout(320);
    // An unchanged count means that 320 was answered from the measurement made during the layout.
    // A table measured for any other width would have to be measured again here.
    EXPECT_EQ(attachment->measurementCount(), measured);
}

TEST_F(Mirror, TheAppearanceRecoloursEveryFormat) {
    QTextDocument document;
    RichMirror mirror(document);
    AttributedText text = sampleText();
    mirror.show(text, RichStyle::restyle(text));
    // Takes neither text nor styling: the mirror rewrites the formats from what it last showed.
    mirror.setAppearance(Appearance::dark);
    EXPECT_EQ(mirror.appearance(), Appearance::dark);
    EXPECT_EQ(formatAt(document, bodyAt).foreground().color(), roleColor(ColorRole::label, Appearance::dark));
    EXPECT_EQ(formatAt(document, bodyAt + 10).background().color(), faintFillColor(Appearance::dark));
    EXPECT_EQ(formatAt(document, bodyAt + 15).foreground().color(), roleColor(ColorRole::accentText, Appearance::dark));
    // Without a difference between the two label colours, the checks above would hold even if
    // nothing had been recoloured.
    EXPECT_NE(roleColor(ColorRole::label, Appearance::dark), roleColor(ColorRole::label, Appearance::light));
}

// Formats are made once per look and kept, but a paragraph written after the
// application font changed shows the new font, as a fresh show does, and so
// does the typing format.
TEST_F(Mirror, FormatsWrittenAfterTheApplicationFontChangesShowTheNewFont) {
    const QFont original = QGuiApplication::font();
    QTextDocument incremental;
    RichMirror mirror(incremental);
    AttributedText text = sampleText();
    mirror.show(text, RichStyle::restyle(text));
    // Asked for before the font changes, so that the mirror has already made this format once and
    // would return a stale one if it kept it too long.
    const QTextCharFormat typedBefore = mirror.typingFormat(block("p"));

    QFont changed = original;
    // The family need not be installed: `families` reports the names a font was asked for, not the
    // one that was matched.
    changed.setFamilies({QStringLiteral("Vevu Test Changed Family")});
    QGuiApplication::setFont(changed);
    // Every paragraph written again.
    mirror.setAppearance(Appearance::dark);
    // Ends on light again, the appearance the fresh mirror starts with, so that the two documents
    // differ in nothing but how they were written.
    mirror.setAppearance(Appearance::light);
    const QTextCharFormat typedAfter = mirror.typingFormat(block("p"));

    QTextDocument fresh;
    RichMirror freshMirror(fresh);
    freshMirror.show(text, RichStyle::restyle(text));
    // Compared while the changed font is still the application's. The original is put back right
    // after, since the font belongs to the whole process and later tests read it as well.
    const bool same = shownBy(incremental) == shownBy(fresh);
    QGuiApplication::setFont(original);
    EXPECT_TRUE(same);
    EXPECT_EQ(formatAt(incremental, bodyAt).font().families(), changed.families());
    EXPECT_NE(typedAfter.font().families(), typedBefore.font().families());
    EXPECT_EQ(typedAfter.font().families(), changed.families());
}

// Nothing has been shown yet, so the format comes from the attributes and the appearance given at
// construction. The block adds the italics and the mark the weight, and the quote's colour wins
// over the link's. Typed text is not an anchor even when its attributes hold a link.
TEST_F(Mirror, TypedCharactersLookLikeTheirTypingAttributes) {
    QTextDocument document;
    RichMirror mirror(document, Appearance::dark);
    const QTextCharFormat typed =
        mirror.typingFormat(with(with(block("q"), AttributeKey::vevuBold, true), AttributeKey::link, std::string("x")));
    EXPECT_EQ(typed.font().weight(), QFont::DemiBold);
    EXPECT_TRUE(typed.font().italic());
    EXPECT_NEAR(fontPixelSize(typed.font()), 15, 1e-6);
    EXPECT_EQ(typed.foreground().color(), roleColor(ColorRole::secondaryLabel, Appearance::dark));
    EXPECT_FALSE(typed.isAnchor());
}

TEST_F(Mirror, TheDividerIsACentredLineOf160By1) {
    QTextDocument document;
    document.setDocumentMargin(0);
    RichMirror mirror(document);
    AttributedText text(u"\uFFFC", block("r"));
    mirror.show(text, RichStyle::restyle(text));
    // The line's left edge follows from this width: (400 - 160) / 2 = 120.
    document.setTextWidth(400);
    const QColor background = roleColor(ColorRole::controlBackground, Appearance::light);
    QImage image(400, 40, QImage::Format_ARGB32_Premultiplied);
    // Filled with a known colour first, so that every pixel that differs from it was painted by
    // the document.
    image.fill(background);
    QPainter painter(&image);
    document.drawContents(&painter);
    painter.end();

    std::vector<int> lineRows;
    // Starting past the right edge and, for `right`, before the left one lets the first differing
    // pixel set both. They end as the outermost columns of everything painted.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        bool any = false;
        for (int x = 0; x < image.width(); ++x) {
            if (!fixtures::sameColor(image.pixelColor(x, y), background, 2)) {
                any = true;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (any) lineRows.push_back(y);
    }
    // One row is both the height being tested and the condition for reading `lineRows[0]` below,
    // so a failure has to stop the test.
    ASSERT_EQ(lineRows.size(), 1U);
    EXPECT_EQ(right - left + 1, 160);
    EXPECT_EQ(left, 120);
    // The separator's colour is laid over the background before comparing, because a translucent
    // colour would not appear in the image as its own value.
    const QColor line = fixtures::composite(roleColor(ColorRole::separator, Appearance::light), background);
    EXPECT_TRUE(fixtures::sameColor(image.pixelColor(200, lineRows[0]), line, 2));
    // The line's box ends on the baseline, 4 below the line.
    const QTextLayout* layout = document.begin().layout();
    // The line's y counts from its layout and the layout's from the document, so both are added
    // before the ascent leads down to the baseline. Taking off the gap of 4 and the line's own
    // pixel gives the painted row, within one pixel of rounding.
    const double baseline = layout->position().y() + layout->lineAt(0).y() + layout->lineAt(0).ascent();
    EXPECT_NEAR(baseline - 4 - 1, lineRows[0], 1);
}

TEST_F(Mirror, LinksShowThePointingHand) {
    QTextEdit edit;
    RichMirror mirror(*edit.document());
    AttributedText text = sampleText();
    mirror.show(text, RichStyle::restyle(text));
    showPointingHandOverLinks(edit);
    edit.resize(400, 300);
    // The widget has to be on screen and laid out before caret rectangles give real places to move
    // the mouse to.
    ASSERT_TRUE(fixtures::showAndWait(edit));

    const auto moveTo = [&edit](int position) {
        QTextCursor cursor(edit.document());
        cursor.setPosition(position);
        // A caret stands on the boundary between two characters; one pixel to the right puts the
        // point on the character after `position`.
        const QPointF point = QRectF(edit.cursorRect(cursor)).center() + QPointF(1, 0);
        QMouseEvent move(QEvent::MouseMove, point, edit.viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // Delivered straight to the viewport and handled before the call returns, so the cursor
        // shape read next already reflects the move.
        QApplication::sendEvent(edit.viewport(), &move);
        return edit.viewport()->cursor().shape();
    };
    // Offset 17 is in the middle of "link", which covers 15 to 19. The move to offset 1, in plain
    // text, comes second and so also shows that the hand is taken away again.
    EXPECT_EQ(moveTo(bodyAt + 17), Qt::PointingHandCursor);
    EXPECT_EQ(moveTo(bodyAt + 1), Qt::IBeamCursor);
}
