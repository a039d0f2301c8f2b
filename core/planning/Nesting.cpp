#include "planning/Nesting.hpp"

#include <algorithm>

#include "model/TextEquality.hpp"
#include "platform/text/Collation.hpp"

namespace vevu::Nesting {
namespace {

// Where the upward walk from an item stands: not walked yet, on the walk in
// progress, or answered.
enum class Walk : unsigned char { unknown, inProgress, answered };

}  // namespace

void Forest::index() {
    firstById_.reserve(links_.size());
    for (std::size_t position = 0; position < links_.size(); ++position) {
        const IdKey key(links_[position].id);
        firstById_.try_emplace(std::string(key.view()), position);
    }
    parents_.reserve(links_.size());
    for (const Link& link : links_) {
        parents_.push_back(link.parentId->has_value() ? find(**link.parentId) : std::nullopt);
    }
}

std::optional<std::size_t> Forest::find(std::string_view id) const {
    const std::size_t* position = findId(firstById_, id);
    return position ? std::optional(*position) : std::nullopt;
}

std::optional<std::size_t> Forest::parent(std::size_t position) const { return parents_.at(position); }

std::vector<std::size_t> Forest::path(std::string_view id) const {
    const std::optional<std::size_t> start = find(id);
    if (!start) return {};
    // Every item met is the first with its id, so an id comes back exactly
    // when an item does.
    std::vector<bool> met(links_.size(), false);
    std::vector<std::size_t> upward{*start};
    met[*start] = true;
    for (std::optional<std::size_t> next = parents_[*start]; next && !met[*next]; next = parents_[*next]) {
        met[*next] = true;
        upward.push_back(*next);
    }
    std::reverse(upward.begin(), upward.end());
    return upward;
}

std::size_t Forest::depth(std::string_view id) const {
    const std::size_t length = path(id).size();
    return length == 0 ? 0 : length - 1;
}

IdMap<std::vector<std::size_t>> Forest::childrenById(std::vector<std::size_t>* topLevel) const {
    IdMap<std::vector<std::size_t>> children;
    for (std::size_t position = 0; position < links_.size(); ++position) {
        const std::optional<std::string>& parentId = *links_[position].parentId;
        if (parentId) {
            entryForId(children, *parentId).push_back(position);
        } else if (topLevel) {
            topLevel->push_back(position);
        }
    }
    return children;
}

std::size_t Forest::subtreeHeight(std::string_view id, const IdSet& stops) const {
    if (stops.contains(id)) return 0;
    const IdMap<std::vector<std::size_t>> children = childrenById(nullptr);
    static const std::vector<std::size_t> none;
    auto childrenOf = [&](std::string_view parentId) -> const std::vector<std::size_t>& {
        const std::vector<std::size_t>* found = findId(children, parentId);
        return found ? *found : none;
    };

    // Depth first with a stack of its own. An id joins `onTheWay` when its
    // frame is pushed and `heights` when it is popped, so an id met on the
    // way but without a height is one whose frame is still on the stack.
    struct Frame {
        std::string_view id;
        const std::vector<std::size_t>* children;
        std::size_t next = 0;
        std::size_t height = 0;
    };
    IdSet onTheWay;
    IdMap<std::size_t> heights;
    std::vector<Frame> stack{Frame{id, &childrenOf(id), 0, 0}};
    onTheWay.add(id);
    std::size_t result = 0;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.children->size()) {
            const std::size_t height = frame.height;
            entryForId(heights, frame.id) = height;
            stack.pop_back();
            if (stack.empty()) {
                result = height;
            } else {
                stack.back().height = std::max(stack.back().height, height + 1);
            }
            continue;
        }
        const std::string_view child = links_[(*frame.children)[frame.next++]].id;
        if (const std::size_t* known = findId(heights, child)) {
            frame.height = std::max(frame.height, *known + 1);
        } else if (stops.contains(child) || onTheWay.contains(child)) {
            // Met again: one level, nothing below it.
            frame.height = std::max<std::size_t>(frame.height, 1);
        } else {
            // `frame` is not used past this point: pushing may move it.
            onTheWay.add(child);
            stack.push_back(Frame{child, &childrenOf(child), 0, 0});
        }
    }
    return result;
}

bool wouldExceedDepth(const std::optional<std::string>& parentId, const Forest& forest) {
    return parentId && forest.depth(*parentId) + 1 >= maxDepth;
}

bool canReparent(std::string_view id, const std::optional<std::string>& parentId, const Forest& forest) {
    if (!parentId) return true;
    if (textEqual(*parentId, id) || isDescendant(*parentId, id, forest)) return false;
    return forest.depth(*parentId) + 1 < maxDepth;
}

std::vector<std::optional<std::size_t>> Forest::nearestUpward(const std::function<bool(std::size_t)>& matches) const {
    std::vector<std::optional<std::size_t>> nearest(links_.size());
    std::vector<Walk> state(links_.size(), Walk::unknown);
    std::vector<std::size_t> walking;
    for (std::size_t start = 0; start < links_.size(); ++start) {
        std::optional<std::size_t> answer;
        std::optional<std::size_t> at = start;
        while (at) {
            if (state[*at] == Walk::answered) {
                answer = nearest[*at];
                break;
            }
            // Back on this walk: a cycle with no match on it.
            if (state[*at] == Walk::inProgress) break;
            if (matches(*at)) {
                answer = *at;
                break;
            }
            state[*at] = Walk::inProgress;
            walking.push_back(*at);
            at = parents_[*at];
        }
        // Every item on the walk leads to the same answer: the match above
        // them all, or none when the walk ended without one.
        for (const std::size_t position : walking) {
            nearest[position] = answer;
            state[position] = Walk::answered;
        }
        walking.clear();
        if (state[start] != Walk::answered) {
            nearest[start] = answer;
            state[start] = Walk::answered;
        }
    }
    return nearest;
}

std::vector<bool> Forest::subtree(std::string_view ancestorId) const {
    std::vector<bool> inside(links_.size(), false);
    const std::optional<std::size_t> ancestor = find(ancestorId);
    if (!ancestor) return inside;
    // The walk from an id starts at the first item with it, goes up through
    // first items only and stops where it comes back to one; so an item lies
    // below the ancestor when the walk up from its first item's parent meets
    // the ancestor. That walk can come back only to the start, after every
    // other item of its cycle, the ancestor included.
    const std::vector<std::optional<std::size_t>> reaches =
        nearestUpward([&](std::size_t position) { return position == *ancestor; });
    for (std::size_t position = 0; position < links_.size(); ++position) {
        const std::size_t first = *find(links_[position].id);
        const std::optional<std::size_t> above = parents_[first];
        inside[position] = first == *ancestor || (above && reaches[*above].has_value());
    }
    return inside;
}

bool isDescendant(std::string_view id, std::string_view ancestorId, const Forest& forest) {
    const std::optional<std::size_t> start = forest.find(id);
    const std::optional<std::size_t> ancestor = forest.find(ancestorId);
    if (!start || !ancestor || *start == *ancestor) return false;
    const std::vector<std::size_t> path = forest.path(id);
    return std::find(path.begin(), path.end() - 1, *ancestor) != path.end() - 1;
}

std::vector<std::pair<std::size_t, std::size_t>> Forest::rows() const {
    std::vector<std::size_t> topLevel;
    const IdMap<std::vector<std::size_t>> childrenOf = childrenById(&topLevel);

    IdSet met;
    IdSet walked;
    // The children of a parent id that the walk has not met yet, by name.
    // A parent id is walked once: by the time it could come again every
    // child it has is met.
    auto unmetChildren = [&](const std::vector<std::size_t>& candidates) {
        std::vector<std::size_t> children;
        for (const std::size_t position : candidates) {
            if (!met.contains(links_[position].id)) children.push_back(position);
        }
        std::stable_sort(children.begin(), children.end(), [&](std::size_t a, std::size_t b) {
            return text::localizedCompare(links_[a].name, links_[b].name) < 0;
        });
        return children;
    };

    struct Level {
        std::vector<std::size_t> children;
        std::size_t next = 0;
        std::size_t depth = 0;
    };
    std::vector<std::pair<std::size_t, std::size_t>> rows;
    rows.reserve(links_.size());
    std::vector<Level> stack;
    stack.push_back(Level{unmetChildren(topLevel), 0, 0});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.children.size()) {
            stack.pop_back();
            continue;
        }
        const std::size_t position = level.children[level.next++];
        const std::size_t depth = level.depth;
        // `level` is not used past this point: pushing may move it.
        met.add(links_[position].id);
        rows.emplace_back(position, depth);
        if (!walked.add(links_[position].id)) continue;
        const std::vector<std::size_t>* candidates = findId(childrenOf, links_[position].id);
        if (candidates) stack.push_back(Level{unmetChildren(*candidates), 0, depth + 1});
    }
    for (std::size_t position = 0; position < links_.size(); ++position) {
        if (!met.contains(links_[position].id)) rows.emplace_back(position, 0);
    }
    return rows;
}

}  // namespace vevu::Nesting
