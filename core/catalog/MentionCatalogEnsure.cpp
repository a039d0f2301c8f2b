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

// A segment whose slug comes out empty keeps its lowercased text, so the tag made from it still
// has a name to show.
std::string tagName(std::string_view segment) {
    std::string slug = slugify(segment);
    return slug.empty() ? text::lowercased(segment) : slug;
}

// Compares ids with textEqual and gives the first match when an id repeats. The pointer leads into
// the vector passed in, so it may be used only until that vector grows.
const Brain* firstBrain(const std::vector<Brain>& brains, const std::string& id) {
    for (const Brain& brain : brains) {
        if (textEqual(brain.id, id)) return &brain;
    }
    return nullptr;
}

// Makes the missing levels of one path in the index.
void ensurePathIn(PathIndex& index, std::string_view path, std::string_view idPrefix, const NamingRule& name) {
    const std::vector<std::string> segments = pathSegments(path);
    // A path that resolves already, a lone segment naming one node anywhere
    // included, needs nothing.
    if (segments.empty() || index.nodeId(segments)) return;
    std::optional<std::string> parent;
    bool making = false;
    // Walks down existing levels until one is missing, then makes that level and the rest. With
    // only «work» stored, «work/urgent/today» finds «work», makes «urgent» below it and «today»
    // below «urgent». Once a level is made, the later ones are not looked up, since a new node has
    // no children yet.
    for (const std::string& segment : segments) {
        if (!making) {
            if (const auto level = index.firstChild(parent, slugify(segment))) {
                parent = index.node(*level).id;
                continue;
            }
            making = true;
        }
        // The parent's ancestors plus one is the level it stands on. One ancestor gives 2, so a
        // child may still be made on level 3; two ancestors give 3, and the rest of the path is
        // dropped.
        if (parent && index.ancestorsUpTo(*parent, maxDepth) + 1 >= maxDepth) return;
        NestRef made{VevuIds::newId(idPrefix), name(segment), parent};
        // The id has to be copied before the next line moves the node into the index.
        parent = made.id;
        index.add(std::move(made));
    }
}

}  // namespace

// The list is moved into the index and back out again, so nodes are added to the caller's argument
// and not to a second copy. ensureBrains counts on the made nodes standing after the given ones.
std::vector<NestRef> ensurePath(std::string_view path, std::vector<NestRef> nodes, std::string_view idPrefix,
                                const NamingRule& name) {
    PathIndex index(std::move(nodes));
    ensurePathIn(index, path, idPrefix, name);
    return std::move(index).release();
}

std::string brainTitle(std::string_view segment) {
    std::string spaced(segment);
    // Replacing single bytes is sound in UTF-8, because "-" and the space never occur inside a
    // longer character.
    for (char& c : spaced) {
        if (c == '-') c = ' ';
    }
    std::string title;
    std::size_t start = 0;
    while (start < spaced.size()) {
        std::size_t end = spaced.find(' ', start);
        if (end == std::string::npos) end = spaced.size();
        // Two separators in a row enclose an empty word, which is skipped: «garden--club» gives
        // «Garden Club» with one space.
        if (end > start) {
            const std::string_view word = std::string_view(spaced).substr(start, end - start);
            const std::string first = text::firstGrapheme(word);
            if (!title.empty()) title += ' ';
            title += text::uppercased(first);
            // The rest is cut by the length of the original first character, not of its uppercase
            // form, which can take a different number of bytes.
            title += text::lowercased(word.substr(first.size()));
        }
        start = end + 1;
    }
    return title;
}

std::vector<Tag> makeTags(const std::vector<std::string>& paths, PathIndex& layer, std::optional<double> now) {
    // The layer may already hold nodes from an earlier call. Remembering the count here limits the
    // result to what this call adds.
    const std::size_t before = layer.ownNodes().size();
    for (const std::string& path : paths) ensurePathIn(layer, path, "tag", tagName);
    const std::vector<NestRef>& made = layer.ownNodes();
    std::vector<Tag> tags;
    if (made.size() == before) return tags;
    // Read once, and only when something was made, so all tags of one call carry the same time.
    const double stamp = VevuTime::ms(now ? *now : time::nowMs());
    tags.reserve(made.size() - before);
    // Nodes are read in the order they were added, and ensurePathIn adds a level before the one
    // below it; that is what puts parents before children.
    for (std::size_t i = before; i < made.size(); ++i) {
        tags.push_back(Tag{.id = made[i].id,
                           .name = made[i].name,
                           .parentId = made[i].parentId,
                           .sharedId = std::nullopt,
                           .updatedAt = stamp});
    }
    return tags;
}

std::vector<Tag> ensureTags(const std::vector<std::string>& paths, const std::vector<Tag>& tags,
                            std::optional<double> now) {
    // One index for every path: many new tags in one text stay cheap.
    const PathIndex given(nodes(tags));
    PathIndex layer(given);
    std::vector<Tag> made = makeTags(paths, layer, now);
    // The input rows come back as they went in, a list holding one id twice
    // too.
    std::vector<Tag> result;
    result.reserve(tags.size() + made.size());
    result.insert(result.end(), tags.begin(), tags.end());
    result.insert(result.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    return result;
}

std::vector<Brain> ensureBrains(const std::optional<std::string>& path, const std::vector<Brain>& brains, double now) {
    // An absent or blank path gives back an unchanged copy of the list.
    if (!path || text::isBlank(*path, text::TrimSet::spacesAndLineEnds)) return brains;
    const std::vector<NestRef> list = ensurePath(*path, nodes(brains), "brain", brainTitle);
    std::vector<Brain> result = brains;
    result.reserve(list.size());
    // The node list has one entry per brain, in the same order, followed by the made ones. With 5
    // brains and two missing levels it holds 7 nodes, and 5 and 6 are the new ones.
    for (std::size_t i = brains.size(); i < list.size(); ++i) {
        Brain made =
            Brain::personal(list[i].id, list[i].name, std::string(madeBrainColor), std::nullopt, list[i].parentId, now);
        // A level made below a shared brain belongs to that shared brain.
        const Brain* parent = made.parentId ? firstBrain(result, *made.parentId) : nullptr;
        // The parent is searched in the growing result, not in the input, so a brain made one
        // round earlier is found too. That carries the sharing fields down through two new levels
        // below a shared brain. The pointer is last used before push_back.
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
