/*
 * Reads and writes the document root, leaving each top-level node to TipTapNode. The root's own
 * members are checked first, "type" before "content", and then the nodes are decoded in order
 * until the first fault, which is thrown on with its place in the document added.
 */
#include "model/TipTapDoc.hpp"

#include <utility>

#include "model/JSONErrors.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

TipTapDoc::TipTapDoc(std::string docType, std::vector<TipTapNode> children)
    : type(std::move(docType)), content(std::move(children)) {}

TipTapDoc TipTapDoc::fromJSON(const JSONValue& json) {
    using Kind = JSONDecodeError::Kind;
    const JSONObject* object = json.objectValue();
    if (!object) throw JSONDecodeError(Kind::typeMismatch, {});

    const JSONValue* type = object->find("type");
    if (!type) throw JSONDecodeError(Kind::keyNotFound, {"type"});
    // Null is told apart from a missing key only by the error's kind; both fail.
    if (type->isNull()) throw JSONDecodeError(Kind::valueNotFound, {"type"});
    if (!type->isString()) throw JSONDecodeError(Kind::typeMismatch, {"type"});

    const JSONValue* content = object->find("content");
    if (!content) throw JSONDecodeError(Kind::keyNotFound, {"content"});
    if (content->isNull()) throw JSONDecodeError(Kind::valueNotFound, {"content"});
    const JSONArray* nodes = content->arrayValue();
    if (!nodes) throw JSONDecodeError(Kind::typeMismatch, {"content"});

    TipTapDoc doc(*type->stringValue(), {});
    doc.content.reserve(nodes->size());
    for (std::size_t i = 0; i < nodes->size(); ++i) {
        try {
            doc.content.push_back(TipTapNode::fromJSON((*nodes)[i]));
        } catch (const JSONDecodeError& error) {
            // The node's error path starts at the node, so the outer parts are put on from the
            // inside out: a fault at "type" in the node at index 3 becomes "content", index 3,
            // "type".
            throw error.prefixed(codingPathIndex(i)).prefixed("content");
        }
    }
    return doc;
}

TipTapDoc TipTapDoc::fromJSONText(std::string_view text) { return fromJSON(JSONValue::parse(text)); }

JSONValue TipTapDoc::toJSON() const {
    JSONArray nodes;
    nodes.reserve(content.size());
    for (const TipTapNode& node : content) nodes.push_back(node.toJSON());
    JSONObject object;
    object.append("type", type);
    object.append("content", std::move(nodes));
    return object;
}

// The qualifier is needed because the member function's name hides the free function.
std::string TipTapDoc::toJSONText(JSONWriteOptions options) const { return vevu::toJSONText(toJSON(), options); }

// Types match under canonical equivalence; contents must match node by node in order.
bool operator==(const TipTapDoc& a, const TipTapDoc& b) { return textEqual(a.type, b.type) && a.content == b.content; }

}  // namespace vevu
