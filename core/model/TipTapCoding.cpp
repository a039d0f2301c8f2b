#include "model/TipTapCoding.hpp"

#include <string>
#include <utility>
#include <vector>

#include "model/JSONErrors.hpp"

namespace vevu::tiptap {
namespace {

using Path = std::vector<std::string>;
using Kind = JSONDecodeError::Kind;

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

const JSONArray* optionalArray(const JSONObject& object, const char* key, const Path& path) {
    const JSONValue* value = member(object, key);
    if (!value) return nullptr;
    if (!value->isArray()) fail(Kind::typeMismatch, path, key);
    return value->arrayValue();
}

// A node with every field but its children, which are returned unread.
struct Shallow {
    TipTapNode node;
    const JSONArray* children;
};

Shallow decodeShallow(const JSONValue& json, const Path& path) {
    const JSONObject* object = json.objectValue();
    if (!object) fail(Kind::typeMismatch, path);
    const JSONValue* type = object->find("type");
    if (!type) fail(Kind::keyNotFound, path, "type");
    if (type->isNull()) fail(Kind::valueNotFound, path, "type");
    if (!type->isString()) fail(Kind::typeMismatch, path, "type");

    TipTapNode node(*type->stringValue());
    node.text = optionalString(*object, "text", path);
    const JSONArray* children = optionalArray(*object, "content", path);
    if (const JSONValue* attrs = member(*object, "attrs")) node.attrs = *attrs;
    if (const JSONArray* marks = optionalArray(*object, "marks", path)) node.marks = *marks;
    if (children) {
        node.content.emplace();
        node.content->reserve(children->size());
    }
    return {std::move(node), children};
}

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
    struct Frame {
        TipTapNode node;
        const JSONArray* children;
        std::size_t next = 0;
    };
    Path path;
    std::vector<Frame> stack;
    Shallow root = decodeShallow(json, path);
    stack.push_back({std::move(root.node), root.children});
    while (true) {
        Frame& top = stack.back();
        if (top.children && top.next < top.children->size()) {
            const std::size_t index = top.next++;
            const JSONValue& childJSON = (*top.children)[index];
            path.emplace_back("content");
            path.push_back(codingPathIndex(index));
            Shallow child = decodeShallow(childJSON, path);
            stack.push_back({std::move(child.node), child.children});
            continue;
        }
        TipTapNode finished = std::move(top.node);
        stack.pop_back();
        if (stack.empty()) return finished;
        path.resize(path.size() - 2);
        stack.back().node.content->push_back(std::move(finished));
    }
}

JSONValue encodeNode(const TipTapNode& node) {
    struct Frame {
        const TipTapNode* node;
        std::size_t next = 0;
        JSONArray children;
    };
    std::vector<Frame> stack;
    stack.push_back({&node, 0, {}});
    while (true) {
        Frame& top = stack.back();
        if (top.node->content && top.next < top.node->content->size()) {
            const TipTapNode* child = &(*top.node->content)[top.next++];
            stack.push_back({child, 0, {}});
            continue;
        }
        std::optional<JSONArray> content;
        if (top.node->content) content = std::move(top.children);
        JSONValue finished = encodeShallow(*top.node, std::move(content));
        stack.pop_back();
        if (stack.empty()) return finished;
        stack.back().children.push_back(std::move(finished));
    }
}

}  // namespace vevu::tiptap
