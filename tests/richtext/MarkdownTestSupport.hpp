// Short, readable forms of documents and inline nodes for the Markdown tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/TipTapDoc.hpp"
#include "model/TipTapNode.hpp"

namespace vevu::fixtures::markdown {

// The document's JSON text; an expected document written as JSON is read and
// written again so that both sides use the same key order and spacing.
inline std::string writtenJSON(const vevu::TipTapDoc& doc) { return doc.toJSONText(); }
inline std::string writtenJSON(std::string_view expected) {
    return vevu::TipTapDoc::fromJSONText(expected).toJSONText();
}

// Inline nodes as "[text]{mark,mark}" separated by spaces; a link mark reads
// "link:<href>".
inline std::string describe(const std::vector<vevu::TipTapNode>& nodes) {
    std::string out;
    for (const vevu::TipTapNode& node : nodes) {
        if (!out.empty()) out += ' ';
        if (node.type != "text") out += node.type + ":";
        out += "[" + node.text.value_or("<absent>") + "]";
        if (!node.marks) continue;
        out += '{';
        for (std::size_t i = 0; i < node.marks->size(); ++i) {
            const vevu::JSONValue& mark = (*node.marks)[i];
            if (i > 0) out += ',';
            const vevu::JSONValue* type = mark.find("type");
            out += type && type->isString() ? *type->stringValue() : "?";
            if (const vevu::JSONValue* attrs = mark.find("attrs")) {
                const vevu::JSONValue* href = attrs->find("href");
                out += ":" + (href && href->isString() ? *href->stringValue() : std::string("?"));
            }
        }
        out += '}';
    }
    return out;
}

}  // namespace vevu::fixtures::markdown
