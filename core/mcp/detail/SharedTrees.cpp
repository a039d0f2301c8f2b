/*
 * Decides for each brain whether it lies in a shared tree by walking up its parent ids. A walk
 * ends at a brain already decided, a non-empty sharedId, a loop or a missing parent, and its
 * outcome is written to the whole path walked. Later walks stop at those marks. Only the flags
 * outlive the constructor, and isShared reads them by list index.
 */
#include "mcp/detail/SharedTrees.hpp"

#include <string_view>
#include <unordered_map>

namespace vevu::HostedMCP::detail {

namespace {

enum class Mark : unsigned char { unknown, onPath, personal, shared };

}  // namespace

SharedTrees::SharedTrees(const std::vector<Brain>& brains) : shared_(brains.size(), false) {
    // The first brain with an id is the one a parent id names.
    std::unordered_map<std::string_view, std::size_t> indexOf;
    for (std::size_t i = 0; i < brains.size(); ++i) indexOf.try_emplace(brains[i].id, i);

    std::vector<Mark> marks(brains.size(), Mark::unknown);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < brains.size(); ++start) {
        Mark outcome = Mark::personal;
        for (std::optional<std::size_t> at = start; at;) {
            const Mark known = marks[*at];
            if (known == Mark::personal || known == Mark::shared) {
                outcome = known;
                break;
            }
            if (known == Mark::onPath) break;  // a loop without a shared brain
            const Brain& brain = brains[*at];
            if (brain.sharedId && !brain.sharedId->empty()) {
                // The shared brain found here is not put on the path, so it stays unknown until
                // the outer loop starts at it.
                outcome = Mark::shared;
                break;
            }
            marks[*at] = Mark::onPath;
            path.push_back(*at);
            at.reset();
            if (brain.parentId) {
                if (const auto parent = indexOf.find(*brain.parentId); parent != indexOf.end()) at = parent->second;
            }
        }
        if (marks[start] == Mark::unknown) marks[start] = outcome;  // a shared brain itself
        for (const std::size_t walked : path) marks[walked] = outcome;
        path.clear();
    }
    for (std::size_t i = 0; i < brains.size(); ++i) shared_[i] = marks[i] == Mark::shared;
}

}  // namespace vevu::HostedMCP::detail
