#include "model/TipTapNode.hpp"

#include <utility>

#include "model/JSONErrors.hpp"
#include "model/TextEquality.hpp"
#include "model/TipTapCoding.hpp"

namespace vevu {
namespace {

// How deep destruction may recurse before it takes the rest of a tree apart
// with a heap worklist.
constexpr int kMaxRecursion = 64;
thread_local int destroyRecursion = 0;

}  // namespace

TipTapNode::TipTapNode(std::string nodeType, std::optional<std::string> nodeText,
                       std::optional<std::vector<TipTapNode>> children, std::optional<JSONValue> nodeAttrs,
                       std::optional<JSONArray> nodeMarks)
    : type(std::move(nodeType)),
      text(std::move(nodeText)),
      content(std::move(children)),
      attrs(std::move(nodeAttrs)),
      marks(std::move(nodeMarks)) {}

// Level by level: each copied node gets shallow copies of its children, which
// are then filled in turn from an explicit work list.
TipTapNode::TipTapNode(const TipTapNode& other)
    : type(other.type), text(other.text), attrs(other.attrs), marks(other.marks) {
    std::vector<std::pair<const TipTapNode*, TipTapNode*>> pending{{&other, this}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        if (!from->content) continue;
        to->content.emplace();
        to->content->reserve(from->content->size());
        for (const TipTapNode& child : *from->content) {
            to->content->push_back(TipTapNode(child.type, child.text, std::nullopt, child.attrs, child.marks));
        }
        for (std::size_t i = 0; i < from->content->size(); ++i) {
            pending.emplace_back(&(*from->content)[i], &(*to->content)[i]);
        }
    }
}

TipTapNode& TipTapNode::operator=(const TipTapNode& other) {
    if (this != &other) {
        TipTapNode copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Children die in place down to a fixed depth. Below it they are moved out
// into a flat list before they die, so no destructor there ever meets a node
// that still has children.
TipTapNode::~TipTapNode() {
    if (!content || content->empty()) return;
    if (destroyRecursion < kMaxRecursion) {
        ++destroyRecursion;
        content.reset();
        --destroyRecursion;
        return;
    }
    std::vector<TipTapNode> pending = std::move(*content);
    content.reset();
    while (!pending.empty()) {
        TipTapNode node = std::move(pending.back());
        pending.pop_back();
        if (!node.content) continue;
        for (TipTapNode& child : *node.content) pending.push_back(std::move(child));
        node.content.reset();
    }
}

TipTapNode TipTapNode::fromJSON(const JSONValue& json) { return tiptap::decodeNode(json); }

TipTapNode TipTapNode::fromJSONText(std::string_view text) { return fromJSON(JSONValue::parse(text)); }

JSONValue TipTapNode::toJSON() const { return tiptap::encodeNode(*this); }

std::string TipTapNode::toJSONText(JSONWriteOptions options) const { return vevu::toJSONText(toJSON(), options); }

bool operator==(const TipTapNode& a, const TipTapNode& b) {
    std::vector<std::pair<const TipTapNode*, const TipTapNode*>> pending{{&a, &b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (!textEqual(x->type, y->type) || !textEqual(x->text, y->text)) return false;
        if (x->content.has_value() != y->content.has_value()) return false;
        if (x->content && x->content->size() != y->content->size()) return false;
        if (x->attrs != y->attrs || x->marks != y->marks) return false;
        if (!x->content) continue;
        for (std::size_t i = 0; i < x->content->size(); ++i) {
            pending.emplace_back(&(*x->content)[i], &(*y->content)[i]);
        }
    }
    return true;
}

}  // namespace vevu
