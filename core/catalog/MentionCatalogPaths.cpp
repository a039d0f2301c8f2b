// Resolving typed paths to nodes and writing nodes' paths back out.
#include "catalog/MentionCatalog.hpp"
#include "catalog/MentionCatalogTree.hpp"
#include "catalog/MentionPathIndex.hpp"
#include "people/Slug.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::MentionCatalog {

namespace {

// Takes any row type with id, name and parentId. Rows with a repeated id are kept, so index i in
// the result is row i of the input; ensureBrains depends on this.
template <class Row>
std::vector<NestRef> nestRefs(const std::vector<Row>& rows) {
    std::vector<NestRef> list;
    list.reserve(rows.size());
    for (const Row& row : rows) list.push_back(NestRef{row.id, row.name, row.parentId});
    return list;
}

}  // namespace

std::string slugify(std::string_view text) { return vevu::slugify(text); }

std::vector<NestRef> nodes(const std::vector<Brain>& brains) { return nestRefs(brains); }
std::vector<NestRef> nodes(const std::vector<Tag>& tags) { return nestRefs(tags); }

// People have no parent, so each is a root and its capture path is just the slug of its name.
std::vector<NestRef> nodes(const std::vector<MentionPerson>& people) {
    std::vector<NestRef> list;
    list.reserve(people.size());
    for (const MentionPerson& person : people) list.push_back(NestRef{person.id, person.name, std::nullopt});
    return list;
}

// «/clients//acme/» gives «clients» and «acme». Only pieces that are kept count towards the limit,
// so leading or doubled slashes use up no level, while «a/b/c/d» loses «d».
std::vector<std::string> pathSegments(std::string_view path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size() && segments.size() < maxDepth) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        std::string segment = text::trimSpacesAndLineEnds(path.substr(start, end - start));
        if (!segment.empty()) segments.push_back(std::move(segment));
        // Needed to end the loop after the last piece: npos + 1 wraps round to 0, and the scan
        // would start again from the beginning.
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return segments;
}

// Absent and empty paths are answered before the index is built. Otherwise each call builds an
// index of the whole list, so use nodeIds for several paths.
std::optional<std::string> nodeId(const std::optional<std::string>& matching, const std::vector<NestRef>& nodes) {
    if (!matching) return std::nullopt;
    const std::vector<std::string> segments = pathSegments(*matching);
    if (segments.empty()) return std::nullopt;
    return PathIndex(nodes).nodeId(segments);
}

std::vector<std::optional<std::string>> nodeIds(const std::vector<std::string>& paths,
                                                const std::vector<NestRef>& nodes) {
    const PathIndex index(nodes);
    std::vector<std::optional<std::string>> ids;
    ids.reserve(paths.size());
    // Each path adds one entry, resolved or not, so ids[i] belongs to paths[i].
    for (const std::string& path : paths) ids.push_back(index.nodeId(pathSegments(path)));
    return ids;
}

std::optional<std::string> tagId(const std::optional<std::string>& matching, const std::vector<Tag>& tags) {
    return nodeId(matching, nodes(tags));
}

std::optional<std::string> brainId(const std::optional<std::string>& matching, const std::vector<Brain>& brains) {
    return nodeId(matching, nodes(brains));
}

std::vector<NestRef> lineage(std::string_view of, const std::vector<NestRef>& nodes) {
    std::vector<NestRef> path;
    // The tree is a temporary that is gone once lineage returns; the loop runs over the returned
    // vector of indices, which lives on and points into the caller's list.
    for (const std::size_t index : detail::NodeTree(nodes).lineage(of)) path.push_back(nodes[index]);
    return path;
}

std::size_t ancestorCount(std::string_view id, const std::vector<NestRef>& nodes) {
    const std::size_t length = detail::NodeTree(nodes).lineage(id).size();
    // The lineage includes the node itself, so three entries mean two ancestors. An unknown id has
    // an empty lineage, and subtracting from that would wrap the unsigned length to a huge number.
    return length == 0 ? 0 : length - 1;
}

// Builds the id map anew on each call; for the paths of a whole list capturePaths does it once.
std::string capturePath(std::string_view id, const std::vector<NestRef>& nodes) {
    return detail::NodeTree(nodes).capturePath(id);
}

std::string capturePath(std::string_view brainId, const std::vector<Brain>& brains) {
    return capturePath(brainId, nodes(brains));
}

std::string capturePath(std::string_view tagId, const std::vector<Tag>& tags) {
    return capturePath(tagId, nodes(tags));
}

std::vector<std::string> capturePaths(const std::vector<NestRef>& nodes) {
    return detail::NodeTree(nodes).capturePaths();
}

std::string displayPath(std::string_view id, const std::vector<NestRef>& nodes) {
    return detail::NodeTree(nodes).displayPath(id);
}

}  // namespace vevu::MentionCatalog
