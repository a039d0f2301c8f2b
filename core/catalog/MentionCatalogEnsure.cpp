// Making the levels of a typed tag or brain path exist.
#include "catalog/MentionCatalog.hpp"
#include "catalog/MentionPathIndex.hpp"
#include "model/TextEquality.hpp"
#include "model/VevuIds.hpp"
#include "model/VevuTime.hpp"
#include "people/Slug.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/Clock.hpp"

namespace vevu::MentionCatalog {

namespace {

std::string tagName(std::string_view segment) {
    std::string slug = slugify(segment);
    return slug.empty() ? text::lowercased(segment) : slug;
}

const Brain* firstBrain(const std::vector<Brain>& brains, const std::string& id) {
    for (const Brain& brain : brains) {
        if (textEqual(brain.id, id)) return &brain;
    }
    return nullptr;
}

// Makes the missing levels of one path in the index.
void ensurePathIn(detail::PathIndex& index, std::string_view path, std::string_view idPrefix, const NamingRule& name) {
    const std::vector<std::string> segments = pathSegments(path);
    // A path that resolves already, a lone segment naming one node anywhere
    // included, needs nothing.
    if (segments.empty() || index.nodeId(segments)) return;
    std::optional<std::string> parent;
    bool making = false;
    for (const std::string& segment : segments) {
        if (!making) {
            if (const auto level = index.firstChild(parent, slugify(segment))) {
                parent = index.nodes()[*level].id;
                continue;
            }
            making = true;
        }
        if (parent && index.ancestorsUpTo(*parent, maxDepth) + 1 >= maxDepth) return;
        NestRef made{VevuIds::newId(idPrefix), name(segment), parent};
        parent = made.id;
        index.add(std::move(made));
    }
}

}  // namespace

std::vector<NestRef> ensurePath(std::string_view path, std::vector<NestRef> nodes, std::string_view idPrefix,
                                const NamingRule& name) {
    detail::PathIndex index(std::move(nodes));
    ensurePathIn(index, path, idPrefix, name);
    return std::move(index).release();
}

std::string brainTitle(std::string_view segment) {
    std::string spaced(segment);
    for (char& c : spaced) {
        if (c == '-') c = ' ';
    }
    std::string title;
    std::size_t start = 0;
    while (start < spaced.size()) {
        std::size_t end = spaced.find(' ', start);
        if (end == std::string::npos) end = spaced.size();
        if (end > start) {
            const std::string_view word = std::string_view(spaced).substr(start, end - start);
            const std::string first = text::firstGrapheme(word);
            if (!title.empty()) title += ' ';
            title += text::uppercased(first);
            title += text::lowercased(word.substr(first.size()));
        }
        start = end + 1;
    }
    return title;
}

std::vector<Tag> ensureTags(const std::vector<std::string>& paths, const std::vector<Tag>& tags,
                            std::optional<double> now) {
    // One index for every path: many new tags in one text stay cheap.
    detail::PathIndex index(nodes(tags));
    for (const std::string& path : paths) ensurePathIn(index, path, "tag", tagName);
    const std::vector<NestRef> list = std::move(index).release();
    std::vector<Tag> result = tags;
    if (list.size() == tags.size()) return result;
    const double stamp = VevuTime::ms(now ? *now : time::nowMs());
    // Input nodes map back to their rows by position, so a list holding one
    // id twice still comes back as it went in.
    for (std::size_t i = tags.size(); i < list.size(); ++i) {
        result.push_back(Tag{.id = list[i].id,
                             .name = list[i].name,
                             .parentId = list[i].parentId,
                             .sharedId = std::nullopt,
                             .updatedAt = stamp});
    }
    return result;
}

std::vector<Brain> ensureBrains(const std::optional<std::string>& path, const std::vector<Brain>& brains, double now) {
    if (!path || text::isBlank(*path, text::TrimSet::spacesAndLineEnds)) return brains;
    const std::vector<NestRef> list = ensurePath(*path, nodes(brains), "brain", brainTitle);
    std::vector<Brain> result = brains;
    result.reserve(list.size());
    for (std::size_t i = brains.size(); i < list.size(); ++i) {
        Brain made =
            Brain::personal(list[i].id, list[i].name, std::string(madeBrainColor), std::nullopt, list[i].parentId, now);
        // A level made below a shared brain belongs to that shared brain.
        const Brain* parent = made.parentId ? firstBrain(result, *made.parentId) : nullptr;
        if (parent && parent->sharedId) {
            made.sharedId = parent->sharedId;
            made.sharedRole = parent->sharedRole;
            made.sharedToken = parent->sharedToken;
            made.keyEpoch = parent->keyEpoch;
        }
        result.push_back(std::move(made));
    }
    return result;
}

}  // namespace vevu::MentionCatalog
