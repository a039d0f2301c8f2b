// A note of mixed blocks for the editor benchmarks: sections of a heading, a
// paragraph with marks and a link, a nested list, a quote and a code block,
// with a table after the first and the twentieth section.
#pragma once

#include <cstddef>
#include <string>

#include "model/TipTapDoc.hpp"
#include "richtext/AttributedText.hpp"
#include "richtext/DocToAttributed.hpp"

namespace vevu::bench {

inline std::string textNode(const std::string& text, const char* mark = nullptr) {
    std::string node = R"({"type":"text","text":")" + text + "\"";
    if (mark) node += std::string(R"(,"marks":[)") + mark + "]";
    return node + "}";
}

inline std::string paragraph(const std::string& inlines) {
    return R"({"type":"paragraph","content":[)" + inlines + "]}";
}

inline std::string item(const std::string& content) { return R"({"type":"listItem","content":[)" + content + "]}"; }

inline std::string table(int rows, int columns) {
    std::string result = R"({"type":"table","content":[)";
    for (int r = 0; r < rows; ++r) {
        result += std::string(r ? "," : "") + R"({"type":"tableRow","content":[)";
        for (int c = 0; c < columns; ++c) {
            const char* type = r == 0 ? "tableHeader" : "tableCell";
            const std::string text =
                "cell " + std::to_string(r) + "." + std::to_string(c) + (c % 2 ? " with words" : "");
            result += std::string(c ? "," : "") + R"({"type":")" + type + R"(","content":[)" +
                      paragraph(textNode(text, c == 2 ? R"({"type":"code"})" : nullptr)) + "]}";
        }
        result += "]}";
    }
    return result + "]}";
}

// One section: a heading, a paragraph with marks and a link, a nested list,
// a quote and a code block; a table after the first and the middle section.
inline std::string section(int index) {
    const std::string n = std::to_string(index);
    std::string blocks = R"({"type":"heading","attrs":{"level":)" + std::to_string(index % 3 + 1) + R"(},"content":[)" +
                         textNode("Section " + n) + "]},";
    blocks += paragraph(textNode("Plain words that fill a line of the note a little, ") + "," +
                        textNode("bold", R"({"type":"bold"})") + "," + textNode(" and ") + "," +
                        textNode("code", R"({"type":"code"})") + "," + textNode(" then ") + "," +
                        textNode("a link", R"({"type":"link","attrs":{"href":"https://vevu.app"}})") + "," +
                        textNode(" to end the sentence.")) +
              ",";
    blocks += R"({"type":"bulletList","content":[)" +
              item(paragraph(textNode("first item of the list")) +
                   R"(,{"type":"orderedList","attrs":{"start":1},"content":[)" +
                   item(paragraph(textNode("nested numbered item"))) + "," +
                   item(paragraph(textNode("another nested item"))) + "]}") +
              "," + item(paragraph(textNode("second item of the list"))) + "]},";
    blocks += R"({"type":"blockquote","content":[)" + paragraph(textNode("A quoted line, italic and grey.")) + "]},";
    blocks += R"({"type":"codeBlock","content":[)" + textNode("let total = items.count * 2") + "]}";
    return blocks;
}

inline vevu::AttributedText mixedNote(std::size_t length) {
    std::string blocks;
    int index = 0;
    while (blocks.size() < length * 6) {  // JSON is about five times the text
        if (index) blocks += ",";
        blocks += section(index);
        if (index == 0 || index == 20) blocks += "," + table(4, 3);
        ++index;
    }
    vevu::AttributedText text =
        vevu::RichTextModel::attributed(vevu::TipTapDoc::fromJSONText(R"({"type":"doc","content":[)" + blocks + "]}"));
    // Cut to the length at a paragraph's end.
    const std::size_t cut = text.string().find(u'\n', length);
    if (cut != std::u16string::npos) text.erase({cut, text.length() - cut});
    return text;
}

}  // namespace vevu::bench
