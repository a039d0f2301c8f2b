#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MarkdownTestSupport.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/MarkdownLines.hpp"
#include "richtext/RichMarkdownImport.hpp"
#include "richtext/RichMarkdownLists.hpp"
#include "richtext/RichMarkdownTables.hpp"

namespace {
using vevu::fixtures::markdown::writtenJSON;
using vevu::RichMarkdown::listLine;
using vevu::RichMarkdown::looksLikeMarkdown;
using vevu::RichMarkdown::tableCells;
using vevu::RichMarkdown::toDoc;
using vevu::RichMarkdown::trimmedLine;

// The answer rests on hints, not on a full reading: one backtick or an unpaired "**" is enough for
// yes, although neither would form a span. Text with stray signs must still give no, so single
// asterisks with spaces around them, as in "5 * 3 * 2", do not count, while "2*3*4" does.
TEST(MarkdownImport, LooksLikeMarkdown) {
    struct Case {
        const char* text;
        bool markdown;
    };
    // Line markers need a space and text behind them: "- milk" counts, "-milk" and "#hashtag" do
    // not, nor does a bare ">". A table needs a header and a separator with equal cell counts, so
    // "a | b | c" over "--|--" (three against two) is refused. The last case has a CR at the end
    // of both lines, which must not spoil the separator.
    const std::vector<Case> cases = {
        {"", false},
        {"just a note\nwith two lines", false},
        {"2*3*4", true},  // emphasis hint
        {"pay 5 * 3 * 2", false},
        {"a ** b", true},
        {"one ` backtick", true},
        {"- milk", true},
        {"1. eggs", true},
        {"-milk", false},
        {"1.eggs", false},
        {"   - indented item", true},
        {"note\n# Heading", true},
        {"#hashtag", false},
        {"> quoted", true},
        {">", false},
        {"```", true},
        {"see [docs](https://x.org)", true},
        {"see [docs](mailto:x)", false},
        {"a | b\n--|--", true},  // a table and nothing else
        {"a | b\nc | d", false},
        {"a | b | c\n--|--", false},  // header and separator differ in cells
        {"a | b\r\n--|--\r", true},
    };
    for (const Case& c : cases) EXPECT_EQ(looksLikeMarkdown(c.text), c.markdown) << c.text;
}

struct DocCase {
    const char* name;
    const char* markdown;
    const char* doc;
};

// Both sides pass through writtenJSON, so the expected JSON can be spread over several indented
// lines without its layout counting as a difference.
void expectDocs(const std::vector<DocCase>& cases) {
    for (const DocCase& c : cases) EXPECT_EQ(writtenJSON(toDoc(c.markdown)), writtenJSON(c.doc)) << c.name;
}

// Rules to keep: a document is never empty, so blank text gives one empty paragraph. Heading
// levels are held to 2 and 3, so one "#" gives 2 and six give 3, while seven make a paragraph. The
// word after an opening fence is dropped, and an empty code block has no content key. In the lone
// CR case the line "a\r\r\n" loses its last CR and LF and keeps the first CR; joining the lines
// with LF then gives "a\r\nb\rc".
TEST(MarkdownImport, Blocks) {
    expectDocs({
        {"empty text", "", R"({"type":"doc","content":[{"type":"paragraph"}]})"},
        {"blank lines only", "\n  \n\t\n", R"({"type":"doc","content":[{"type":"paragraph"}]})"},
        {"every line is its own paragraph", "Hello\nworld",
         R"({"type":"doc","content":[
            {"type":"paragraph","content":[{"type":"text","text":"Hello"}]},
            {"type":"paragraph","content":[{"type":"text","text":"world"}]}]})"},
        {"paragraph text is trimmed, CR LF is a line end", "  a  \r\nb",
         R"({"type":"doc","content":[
            {"type":"paragraph","content":[{"type":"text","text":"a"}]},
            {"type":"paragraph","content":[{"type":"text","text":"b"}]}]})"},
        {"only a CR LF pair is a line end: a lone CR, or one before another, stays in its line",
         "```\na\r\r\nb\rc\r\n```\r\nd",
         R"({"type":"doc","content":[
            {"type":"codeBlock","content":[{"type":"text","text":"a\r\nb\rc"}]},
            {"type":"paragraph","content":[{"type":"text","text":"d"}]}]})"},
        {"heading levels", "# A\n## B\n### C\n###### D",
         R"({"type":"doc","content":[
            {"type":"heading","content":[{"type":"text","text":"A"}],"attrs":{"level":2}},
            {"type":"heading","content":[{"type":"text","text":"B"}],"attrs":{"level":2}},
            {"type":"heading","content":[{"type":"text","text":"C"}],"attrs":{"level":3}},
            {"type":"heading","content":[{"type":"text","text":"D"}],"attrs":{"level":3}}]})"},
        {"not headings", "####### E\n#F",
         R"({"type":"doc","content":[
            {"type":"paragraph","content":[{"type":"text","text":"####### E"}]},
            {"type":"paragraph","content":[{"type":"text","text":"#F"}]}]})"},
        {"heading with inline marks", "## **Big** plan",
         R"({"type":"doc","content":[{"type":"heading","content":[
            {"type":"text","text":"Big","marks":[{"type":"bold"}]},{"type":"text","text":" plan"}],
            "attrs":{"level":2}}]})"},
        {"quote lines join with one space", "> a\n>b\nc",
         R"({"type":"doc","content":[
            {"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"a b"}]}]},
            {"type":"paragraph","content":[{"type":"text","text":"c"}]}]})"},
        {"a lone quote sign is a paragraph", ">",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":">"}]}]})"},
        {"fenced code", "```sh\necho hi\n  indented\n```\nafter",
         R"({"type":"doc","content":[
            {"type":"codeBlock","content":[{"type":"text","text":"echo hi\n  indented"}]},
            {"type":"paragraph","content":[{"type":"text","text":"after"}]}]})"},
        {"unclosed fence runs to the end", "```\n# not a heading\n\n- nor a list",
         R"({"type":"doc","content":[
            {"type":"codeBlock","content":[{"type":"text","text":"# not a heading\n\n- nor a list"}]}]})"},
        {"fence closed at once", "```\n```\nx",
         R"({"type":"doc","content":[{"type":"codeBlock"},
            {"type":"paragraph","content":[{"type":"text","text":"x"}]}]})"},
        {"code text is not parsed", "```\n**x**\n```",
         R"({"type":"doc","content":[{"type":"codeBlock","content":[{"type":"text","text":"**x**"}]}]})"},
        {"a paragraph of markers only keeps its nodes", "\\*",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"*"}]}]})"},
    });
}

// Indentation decides where an item goes. A deeper item opens a list inside the item above it, a
// shallower one closes lists until it fits: in "- a", "  - b", "    - c", "- d" the last line
// closes two and joins the first. An item shallower than the outermost list still joins it if the
// kind is the same. Another kind at that level, or a blank line, begins a new list beside the old
// one. The start attribute is written when numbering does not begin at one, in nested lists as
// well.
TEST(MarkdownImport, Lists) {
    expectDocs({
        {"numbered from one has no attributes", "1. a\n2. b",
         R"({"type":"doc","content":[{"type":"orderedList","content":[
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]})"},
        {"numbered from three", "3. a\n4. b",
         R"({"type":"doc","content":[{"type":"orderedList","content":[
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}],
            "attrs":{"start":3}}]})"},
        {"nested bullet list goes inside the item above", "- a\n  - b\n- c",
         R"({"type":"doc","content":[{"type":"bulletList","content":[
            {"type":"listItem","content":[
              {"type":"paragraph","content":[{"type":"text","text":"a"}]},
              {"type":"bulletList","content":[
                {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]},
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]}]}]}]})"},
        {"a tab indents four columns", "- a\n\t- b\n    - c",
         R"({"type":"doc","content":[{"type":"bulletList","content":[
            {"type":"listItem","content":[
              {"type":"paragraph","content":[{"type":"text","text":"a"}]},
              {"type":"bulletList","content":[
                {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]},
                {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]}]}]}]}]}]})"},
        {"a change of kind starts a sibling list", "- a\n1. b",
         R"({"type":"doc","content":[
            {"type":"bulletList","content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]}]},
            {"type":"orderedList","content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]})"},
        {"a blank line ends a list", "- a\n\n- b",
         R"({"type":"doc","content":[
            {"type":"bulletList","content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]}]},
            {"type":"bulletList","content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]})"},
        {"a nested numbered list keeps its start", "- a\n  5. b\n  6. c\n- d",
         R"({"type":"doc","content":[{"type":"bulletList","content":[
            {"type":"listItem","content":[
              {"type":"paragraph","content":[{"type":"text","text":"a"}]},
              {"type":"orderedList","content":[
                {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]},
                {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]}]}],
               "attrs":{"start":5}}]},
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"d"}]}]}]}]})"},
        {"an outdent past two levels closes both", "- a\n  - b\n    - c\n- d",
         R"({"type":"doc","content":[{"type":"bulletList","content":[
            {"type":"listItem","content":[
              {"type":"paragraph","content":[{"type":"text","text":"a"}]},
              {"type":"bulletList","content":[
                {"type":"listItem","content":[
                  {"type":"paragraph","content":[{"type":"text","text":"b"}]},
                  {"type":"bulletList","content":[
                    {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]}]}]}]}]}]},
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"d"}]}]}]}]})"},
        {"an outdented item of the same kind joins the open list", "  - a\n- b",
         R"({"type":"doc","content":[{"type":"bulletList","content":[
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]})"},
        {"an outdented item of another kind starts a sibling list", "  - a\n1. b",
         R"({"type":"doc","content":[
            {"type":"bulletList","content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]}]},
            {"type":"orderedList","content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]})"},
        {"item text with marks, then a paragraph", "* **x**\nafter",
         R"({"type":"doc","content":[
            {"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[
              {"type":"text","text":"x","marks":[{"type":"bold"}]}]}]}]},
            {"type":"paragraph","content":[{"type":"text","text":"after"}]}]})"},
    });
}

// Reads single lines without building a document, so that indent and start can be seen even where
// the JSON would leave them out.
TEST(MarkdownImport, ListLines) {
    struct Case {
        std::u16string line;
        bool isItem;
        // Counted in columns, where a tab adds four wherever it stands: a space and a tab give 1 +
        // 4 = 5, not a jump to the next tab stop at 4.
        std::size_t indent;
        std::string type;
        // Bullets report 1. So do numbers that cannot be read as a 64-bit value, whether too long
        // or written in digits other than ASCII; such a line is still an ordered item. Leading
        // zeros are ignored, so "007." starts at 7, and 0 is kept as a start of its own.
        std::int64_t start;
        std::u16string text;
    };
    // In the rows that are no item the remaining fields are fillers and are not compared. A marker
    // followed by nothing but spaces is among them: an item needs text.
    const std::vector<Case> cases = {
        {u"- a", true, 0, "bulletList", 1, u"a"},
        {u"+ a  ", true, 0, "bulletList", 1, u"a"},
        {u" \t* a", true, 5, "bulletList", 1, u"a"},
        {u"12. twelve", true, 0, "orderedList", 12, u"twelve"},
        {u"007. bond", true, 0, "orderedList", 7, u"bond"},
        {u"0. zero", true, 0, "orderedList", 0, u"zero"},
        {u"99999999999999999999. big", true, 0, "orderedList", 1, u"big"},  // beyond 64 bits
        {u"\u0663. three", true, 0, "orderedList", 1, u"three"},            // Arabic-Indic digit
        {u"- a\r", true, 0, "bulletList", 1, u"a"},
        {u"-a", false, 0, "", 0, u""},
        {u"1.a", false, 0, "", 0, u""},
        {u"1) a", false, 0, "", 0, u""},
        {u"-  ", false, 0, "", 0, u""},
    };
    for (const Case& c : cases) {
        const auto item = listLine(c.line);
        // ASSERT ends the test on a mismatch, so the code below never reads an item that is not
        // there.
        ASSERT_EQ(item.has_value(), c.isItem);
        if (!item) continue;
        EXPECT_EQ(item->indent, c.indent);
        EXPECT_EQ(item->type, c.type);
        EXPECT_EQ(item->start, c.start);
        EXPECT_EQ(item->text, c.text);
    }
}

// The header fixes the number of columns: under "A | B" the row "1 | 2 | 3" loses its third cell,
// and the row "1" gains an empty one. Alignment comes from the separator and is repeated on each
// cell of its column; a column of plain dashes gets no attrs. The escaped bar becomes a text node
// of its own, so "x \| y" gives three nodes. A line pair that fails as a table falls back to
// paragraphs, and one that passes wins over a list marker in its header.
TEST(MarkdownImport, Tables) {
    expectDocs({
        {"alignment, short and long rows", "| A | B |\n|:--|--:|\n| 1 | 2 | 3 |\n| 1 |",
         R"({"type":"doc","content":[{"type":"table","content":[
            {"type":"tableRow","content":[
              {"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"A"}]}],
               "attrs":{"align":"left"}},
              {"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"B"}]}],
               "attrs":{"align":"right"}}]},
            {"type":"tableRow","content":[
              {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"1"}]}],
               "attrs":{"align":"left"}},
              {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"2"}]}],
               "attrs":{"align":"right"}}]},
            {"type":"tableRow","content":[
              {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"1"}]}],
               "attrs":{"align":"left"}},
              {"type":"tableCell","content":[{"type":"paragraph"}],"attrs":{"align":"right"}}]}]}]})"},
        {"bare pipes, centred and unaligned columns, escaped bar", "a | b\n:-:|---\nx \\| y | **z**\nafter",
         R"({"type":"doc","content":[{"type":"table","content":[
            {"type":"tableRow","content":[
              {"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}],
               "attrs":{"align":"center"}},
              {"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]},
            {"type":"tableRow","content":[
              {"type":"tableCell","content":[{"type":"paragraph","content":[
                {"type":"text","text":"x "},{"type":"text","text":"|"},{"type":"text","text":" y"}]}],
               "attrs":{"align":"center"}},
              {"type":"tableCell","content":[{"type":"paragraph","content":[
                {"type":"text","text":"z","marks":[{"type":"bold"}]}]}]}]}]},
            {"type":"paragraph","content":[{"type":"text","text":"after"}]}]})"},
        {"a blank line ends the body", "a|b\n-|-\n\nc|d",
         R"({"type":"doc","content":[{"type":"table","content":[
            {"type":"tableRow","content":[
              {"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},
              {"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]},
            {"type":"paragraph","content":[{"type":"text","text":"c|d"}]}]})"},
        {"header and separator differ in cells: no table", "| a | b |\n|---|",
         R"({"type":"doc","content":[
            {"type":"paragraph","content":[{"type":"text","text":"| a | b |"}]},
            {"type":"paragraph","content":[{"type":"text","text":"|---|"}]}]})"},
        {"separator without dashes: no table", "a | b\n: | :",
         R"({"type":"doc","content":[
            {"type":"paragraph","content":[{"type":"text","text":"a | b"}]},
            {"type":"paragraph","content":[{"type":"text","text":": | :"}]}]})"},
        {"a table is read before a list", "- a | b\n--|--",
         R"({"type":"doc","content":[{"type":"table","content":[
            {"type":"tableRow","content":[
              {"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"- a"}]}]},
              {"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]}]})"},
    });
}

// Escapes stay in the cell text as written, backslash included, since this step only splits the
// line. Even an empty line gives one cell, and one bar at each end is a border: "|a||" gives "a"
// and an empty cell.
TEST(MarkdownImport, TableCells) {
    struct Case {
        std::u16string line;
        std::vector<std::u16string> cells;
    };
    const std::vector<Case> cases = {
        {u"| a | b |", {u"a", u"b"}},
        {u"a|b", {u"a", u"b"}},
        {u"  |a||", {u"a", u""}},
        {u"|", {u""}},
        {u"||", {u""}},
        {u"", {u""}},
        {u"| a \\|", {u"a \\|"}},  // an escaped last bar is cell text
        {u"a \\| b | c", {u"a \\| b", u"c"}},
        {u"a\\", {u"a\\"}},
        {u"|\u00a0x\u00a0|", {u"x"}},  // no-break spaces are trimmed
    };
    for (const Case& c : cases) EXPECT_EQ(tableCells(c.line), c.cells);
}

// The cells as the import first read them, a unit at a time into a string
// per cell; the cells it reads now are views into the line.
std::vector<std::u16string> cellsUnitByUnit(std::u16string_view line) {
    const std::u16string trimmed = trimmedLine(line);
    // A view into trimmed, which therefore has to stay alive and unchanged until the loop is done.
    std::u16string_view rest = trimmed;
    if (rest.starts_with(u'|')) rest.remove_prefix(1);
    // This is what "||" leaves once its first bar is gone. The branch below looks at the unit
    // before the last and needs two units, so this case is settled here: one empty cell.
    if (rest.size() == 1 && rest[0] == u'|') {
        rest = {};
    } else if (rest.size() >= 2 && rest.back() == u'|' && rest[rest.size() - 2] != u'\\') {
        // The closing bar is a border, not a separator; left in place it would add an empty cell,
        // making "a|b|" three cells instead of two. A bar right after a backslash is not removed.
        rest.remove_suffix(1);
    }
    std::vector<std::u16string> cells;
    std::u16string cell;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char16_t c = rest[i];
        // A backslash takes the next unit with it, so an escaped bar never reaches the branch that
        // splits. With "a \| b | c" only the second bar divides, giving "a \| b" and "c". A
        // backslash at the very end has no partner and is added as an ordinary unit.
        if (c == u'\\' && i + 1 < rest.size()) {
            cell.push_back(c);
            cell.push_back(rest[++i]);
        } else if (c == u'|') {
            // Trimmed only once complete, so that white space inside the cell survives.
            cells.push_back(trimmedLine(cell));
            cell.clear();
        } else {
            cell.push_back(c);
        }
    }
    // The text after the last bar is a cell even when empty, so the result always holds at least
    // one.
    cells.push_back(trimmedLine(cell));
    return cells;
}

// Compares the two readers on 20000 random lines, to catch mixes of bars, backslashes and white
// space that the table of cases above does not list.
TEST(MarkdownImport, TableCellsAgreeWithAUnitByUnitReading) {
    // Chosen to hit the branches of the split: bars, backslashes, three kinds of white space, and
    // an emoji that takes two UTF-16 units. The escaped bar is also a piece of its own, so that it
    // turns up more often than by chance.
    static const std::vector<std::u16string> pieces = {u"|", u"\\",     u" ",          u"\t",
                                                       u"a", u"\u00a0", u"\U0001F642", u"\\|"};
    // The fixed seed gives the same lines on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(20261219);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 12);
    for (int n = 0; n < 20000; ++n) {
        std::u16string line;
        // A length of zero is drawn as well, which covers the empty line.
        for (int k = length(random); k > 0; --k) line += pieces[piece(random)];
        // Stops at the first line that differs and prints it as UTF-8.
        ASSERT_EQ(tableCells(line), cellsUnitByUnit(line)) << vevu::text::toUtf8(line);
    }
}

}  // namespace
