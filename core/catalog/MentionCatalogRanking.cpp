// Ranking the suggestion rows of the mention menu.
#include <algorithm>

#include "catalog/MentionCatalog.hpp"
#include "catalog/MentionCatalogTree.hpp"
#include "people/Slug.hpp"
#include "people/TextMatch.hpp"
#include "platform/text/Collation.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::MentionCatalog {

namespace {

// A node that passed the filter, with both its paths. They are worked out once, read by score and
// then moved into the row. The pointer leads into the caller's node list, which must stay
// unchanged while ranking runs.
struct Candidate {
    const NestRef* node;
    int score;
    std::string capturePath;
    std::string displayPath;
};

// Tests each level on its own, so «urg» matches «work/urgent» at its second level, though the
// whole path starts with «work».
bool someLevelStartsWith(std::string_view capturePath, std::string_view slug) {
    std::size_t start = 0;
    while (start < capturePath.size()) {
        std::size_t end = capturePath.find('/', start);
        if (end == std::string_view::npos) end = capturePath.size();
        if (end > start && hasCharacterPrefix(capturePath.substr(start, end - start), slug)) return true;
        start = end + 1;
    }
    return false;
}

// The three name scores exclude each other, and the two path scores are added on top. For the tag
// «Urgent» below «Work», the query «urg» gives 60 + 25 + 10 = 95. The query «work» gives it 0 + 25
// + 10 = 35, so the children of a matching node are listed too, below «Work» itself with 80 + 25 +
// 10 = 115.
int score(const Candidate& candidate, const std::string& q, const std::string& qs) {
    const NestRef& node = *candidate.node;
    const std::string lowerName = lowerNfc(node.name);
    int total = 0;
    if (slugify(node.name) == qs) {
        total = 80;
    } else if (hasCharacterPrefix(lowerName, q)) {
        total = 60;
    } else if (containsCharacters(lowerName, q)) {
        total = 40;
    }
    if (someLevelStartsWith(candidate.capturePath, qs)) total += 25;
    if (containsCharacters(lowerNfc(candidate.displayPath), q) || containsCharacters(candidate.capturePath, qs)) {
        total += 10;
    }
    return total;
}

}  // namespace

std::vector<MentionChoice> rankNodes(std::string_view query, const std::vector<NestRef>& nodes,
                                     const std::function<bool(const std::string&)>& keep, std::size_t limit) {
    // Two forms of the query are needed: q is folded like the names it is compared with, qs is a
    // slug like the levels of a capture path.
    const std::string q = lowerNfc(text::trimSpacesAndLineEnds(query));
    const std::string qs = slugify(query);
    const detail::NodeTree tree(nodes);
    std::vector<Candidate> candidates;
    for (const NestRef& node : nodes) {
        // An empty function means no filter; calling it would throw, so it is tested first.
        if (keep && !keep(node.id)) continue;
        // The starting score of 1 stands when the query is empty: every kept node then passes the
        // test for more than 0, and the equal scores leave the order to the names.
        Candidate candidate{&node, 1, tree.capturePath(node.id), tree.displayPath(node.id)};
        if (!q.empty()) candidate.score = score(candidate, q, qs);
        if (candidate.score > 0) candidates.push_back(std::move(candidate));
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.score != b.score) return a.score > b.score;
        return text::localizedCaseInsensitiveCompare(a.node->name, b.node->name) < 0;
    });
    // Cut only after sorting, so that the rows dropped are the lowest ranked and not merely the
    // last in the list.
    if (candidates.size() > limit) candidates.resize(limit);
    std::vector<MentionChoice> rows;
    rows.reserve(candidates.size());
    for (Candidate& candidate : candidates) {
        rows.push_back(
            MentionChoice{candidate.node->id, std::move(candidate.displayPath), std::move(candidate.capturePath)});
    }
    return rows;
}

std::vector<MentionChoice> choices(ComposerTokenKind kind, std::string_view query, const std::vector<Brain>& brains,
                                   const std::vector<Tag>& tags, const std::vector<MentionPerson>& people,
                                   const std::function<bool(const std::string&)>& keep, std::size_t limit) {
    switch (kind) {
        case ComposerTokenKind::tag: return rankNodes(query, nodes(tags), keep, limit);
        case ComposerTokenKind::person: return rankNodes(query, nodes(people), nullptr, personAndBrainChoiceLimit);
        case ComposerTokenKind::brain: return rankNodes(query, nodes(brains), nullptr, personAndBrainChoiceLimit);
    }
    // A kind that matches none of the cases gives no rows.
    return {};
}

}  // namespace vevu::MentionCatalog
