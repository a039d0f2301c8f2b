/*
 * Converts document nodes to and from JSON by handing walkTree two callbacks, one run on entering
 * a node and one on leaving it. Both directions keep a stack named `open` that mirrors the path
 * from the root to the current node. Decoding builds a childless node on entry and moves it into
 * its parent on leaving; encoding opens an empty list on entry and writes the node on leaving,
 * when its children's JSON is complete.
 */
#include "model/TipTapCoding.hpp"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/JSONErrors.hpp"
#include "model/TreeWalk.hpp"

namespace vevu::tiptap {
namespace {

using Path = std::vector<std::string>;
using Kind = JSONDecodeError::Kind;

// Takes the path by value, so adding the key leaves the walk's own path as it was.
[[noreturn]] void fail(Kind kind, Path path, const char* key = nullptr) {
    if (key) path.emplace_back(key);
    throw JSONDecodeError(kind, std::move(path));
}

// A present, non-null member, or nullptr: null reads as absent.
const JSONValue* member(const JSONObject& object, const char* key) {
    const JSONValue* value = object.find(key);
    return value && !value->isNull() ? value : nullptr;
}

std::optional<std::string> optionalString(const JSONObject& object, const char* key, const Path& path) {
    const JSONValue* value = member(object, key);
    if (!value) return std::nullopt;
    if (!value->isString()) fail(Kind::typeMismatch, path, key);
    return *value->stringValue();
}

// The array returned still belongs to `object`; nothing is copied.
const JSONArray* optionalArray(const JSONObject& object, const char* key, const Path& path) {
    const JSONValue* value = member(object, key);
    if (!value) return nullptr;
    if (!value->isArray()) fail(Kind::typeMismatch, path, key);
    return value->arrayValue();
}

// A node with every field but its children: "content", when present, is
// an empty list here, filled as the walk reads the children.
TipTapNode decodeShallow(const JSONValue& json, const Path& path) {
    const JSONObject* object = json.objectValue();
    if (!object) fail(Kind::typeMismatch, path);
    // Looked up with find() and not member(), which would merge a missing "type" with a null one;
    // the two are reported as different kinds.
    const JSONValue* type = object->find("type");
    if (!type) fail(Kind::keyNotFound, path, "type");
    if (type->isNull()) fail(Kind::valueNotFound, path, "type");
    if (!type->isString()) fail(Kind::typeMismatch, path, "type");

    TipTapNode node(*type->stringValue());
    node.text = optionalString(*object, "text", path);
    const JSONArray* children = optionalArray(*object, "content", path);
    // Any non-null JSON is accepted as attrs, whereas marks must be an array.
    if (const JSONValue* attrs = member(*object, "attrs")) node.attrs = *attrs;
    if (const JSONArray* marks = optionalArray(*object, "marks", path)) node.marks = *marks;
    if (children) {
        // An empty array still makes the list present, so "content": [] is written back as [] and
        // an absent key stays absent.
        node.content.emplace();
        node.content->reserve(children->size());
    }
    return node;
}

// The children of a node JSON that decodeShallow has accepted.
std::span<const JSONValue> childrenJSON(const JSONValue& json) {
    // Dereferences without checks, so a node must pass decodeShallow before its children are asked
    // for.
    const JSONValue* content = member(*json.objectValue(), "content");
    return content ? std::span<const JSONValue>(*content->arrayValue()) : std::span<const JSONValue>();
}

// The children come in already encoded, apart from node.content, which is not read here. The
// append order is the order of the keys in the result.
JSONValue encodeShallow(const TipTapNode& node, std::optional<JSONArray> content) {
    JSONObject object;
    object.append("type", node.type);
    if (node.text) object.append("text", *node.text);
    if (content) object.append("content", std::move(*content));
    if (node.attrs) object.append("attrs", *node.attrs);
    if (node.marks) object.append("marks", *node.marks);
    return object;
}

}  // namespace

TipTapNode decodeNode(const JSONValue& json) {
    Path path;
    // The nodes being read, outermost first; each receives its children as
    // they are finished.
    std::vector<TipTapNode> open;
    std::optional<TipTapNode> root;
    walkTree(
        std::span<const JSONValue>(&json, 1), childrenJSON,
        [&](const JSONValue& child, std::size_t index) {
            // The root adds nothing to the path. Its third child adds "content" and the coding of
            // index 2, and a child of that one adds two more, making four. This comes before
            // decodeShallow so that a fault names the node it lies in.
            if (!open.empty()) {
                path.emplace_back("content");
                path.push_back(codingPathIndex(index));
            }
            open.push_back(decodeShallow(child, path));
            return true;
        },
        [&](const JSONValue&) {
            TipTapNode finished = std::move(open.back());
            open.pop_back();
            if (open.empty()) {
                root = std::move(finished);
                return;
            }
            // Drops the two parts added on entry; the root has returned above, having added none.
            path.resize(path.size() - 2);
            // The parent's list exists, because decodeShallow creates it whenever there is a
            // content array to walk.
            open.back().content->push_back(std::move(finished));
        });
    return std::move(*root);
}

JSONValue encodeNode(const TipTapNode& node) {
    // The encoded children of every node being written, outermost first,
    // below the list that receives the finished root.
    std::vector<JSONArray> open(1);
    // For a root with one leaf, open grows from 1 list to 3; leaving the leaf puts its JSON in the
    // root's list, and leaving the root puts the whole in the first.
    walkTree(
        std::span<const TipTapNode>(&node, 1), childNodes,
        [&](const TipTapNode&, std::size_t) {
            open.emplace_back();
            return true;
        },
        [&](const TipTapNode& finished) {
            std::optional<JSONArray> content;
            // A node without content drops its unused empty list, so no "content" key is written.
            if (finished.content) content = std::move(open.back());
            open.pop_back();
            open.back().push_back(encodeShallow(finished, std::move(content)));
        });
    return std::move(open.front().front());
}

}  // namespace vevu::tiptap
