// The tag picker: which tags a thought may be given, its rows, and creating
// a tag from typed text.
#include <algorithm>
#include <unordered_map>

#include "catalog/MentionCatalog.hpp"
#include "catalog/MentionCatalogTree.hpp"
#include "catalog/ThoughtPickers.hpp"
#include "model/TextEquality.hpp"
#include "parsing/CaptureParser.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::ThoughtPickers {
namespace {

// Asks the capture parser itself, so the picker and capture agree on which names count as colours.
bool isColorCode(const Tag& tag) { return CaptureParser::isHashColor(tag.name); }

// The slug path of every tag within `tree`, by tag order.
std::vector<std::string> slugPaths(const std::vector<Tag>& tagsToPath, const std::vector<Tag>& tree) {
    // The result lines up with `tagsToPath` by index, and callers pair the two lists that way.
    // Levels come from `tree`, so the same tag can get a different path when another tree is
    // passed.
    const std::vector<MentionCatalog::NestRef> nodes = MentionCatalog::nodes(tree);
    const MentionCatalog::detail::NodeTree walker(nodes);
    std::vector<std::string> paths;
    paths.reserve(tagsToPath.size());
    for (const Tag& tag : tagsToPath) paths.push_back(walker.capturePath(tag.id));
    return paths;
}

// Holds canonicalText forms, so a lookup must put its own key through canonicalText first or
// equivalent spellings will miss.
std::unordered_set<std::string> canonicalSet(const std::vector<std::string>& texts) {
    std::unordered_set<std::string> set;
    for (const std::string& text : texts) set.insert(canonicalText(text));
    return set;
}

// The pieces between "/" that are not empty.
std::vector<std::string_view> slashPieces(std::string_view text) {
    // The pieces are views into `text`, which must outlive them. "a//b/" gives "a" and "b": the
    // empty middle piece fails `end > start`, and after the last slash `start` equals the size, so
    // the loop runs once more, adds nothing and breaks.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t slash = text.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? text.size() : slash;
        if (end > start) pieces.push_back(text.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return pieces;
}

std::string joinedWithSlashes(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        // The separator depends on `joined` already having text, so parts are expected to be
        // non-empty; both callers drop or refuse empty slugs beforehand.
        if (!joined.empty()) joined += '/';
        joined += part;
    }
    return joined;
}

// The typed path's slugs when it may name a new tag: 1 to 3 levels, each
// with a non-empty slug.
std::optional<std::vector<std::string>> typedLevels(std::string_view typed) {
    std::vector<std::string> slugs;
    for (const std::string_view piece : slashPieces(typed)) {
        const std::string trimmed = text::trimSpaces(piece);
        // A blank piece is skipped, so "a/ /b" counts as two levels, while a piece that has text
        // but no slug refuses the whole path.
        if (trimmed.empty()) continue;
        std::string slug = MentionCatalog::slugify(trimmed);
        if (slug.empty()) return std::nullopt;
        slugs.push_back(std::move(slug));
    }
    if (slugs.empty() || slugs.size() > MentionCatalog::maxDepth) return std::nullopt;
    return slugs;
}

// A tag that is not chosen, with its sort keys worked out once before sorting. `tag` points into
// the caller's pool, so a row must not outlive that vector.
struct OtherRow {
    const Tag* tag;
    std::int64_t uses;
    std::string path;  // NFC, so byte order is code point order of normalised text
    std::string id;    // NFC
};

}  // namespace

// Without a shared id, the result is the personal tags alone. With one, that shared brain's tags
// come first, followed by the personal tags whose path is still free. If the brain has
// "work/plan", a personal "work/plan" is left out but "home/plan" stays.
std::vector<Tag> tags(const std::vector<Tag>& all, const std::optional<std::string>& sharedId) {
    std::vector<Tag> personal;
    for (const Tag& tag : all) {
        if (!tag.sharedId && !isColorCode(tag)) personal.push_back(tag);
    }
    if (!sharedId) return personal;

    std::vector<Tag> offered;
    for (const Tag& tag : all) {
        if (tag.sharedId && textEqual(*tag.sharedId, *sharedId) && !isColorCode(tag)) offered.push_back(tag);
    }
    // A personal tag whose path the shared brain already has would be a twin.
    const std::unordered_set<std::string> sharedPaths = canonicalSet(slugPaths(offered, offered));
    // Each group is walked in its own tree, so a personal tag's path is built from personal tags
    // only and is then compared with the shared paths.
    const std::vector<std::string> personalPaths = slugPaths(personal, personal);
    for (std::size_t i = 0; i < personal.size(); ++i) {
        if (!sharedPaths.contains(canonicalText(personalPaths[i]))) offered.push_back(personal[i]);
    }
    return offered;
}

// An id that appears twice in one list counts twice. The keys are canonicalText forms, which is
// the form tagRows looks up.
TagUsage tagUsage(const std::vector<std::vector<std::string>>& tagIds) {
    TagUsage usage;
    for (const auto& ids : tagIds) {
        for (const std::string& id : ids) ++usage[canonicalText(id)];
    }
    return usage;
}

TagUsage tagUsage(const std::vector<Note>& notes) {
    TagUsage usage;
    for (const Note& note : notes) {
        for (const std::string& id : note.tagIds) ++usage[canonicalText(id)];
    }
    return usage;
}

// Works in two modes. A non-empty query returns ranked matches and ignores `chosen` and `usage`.
// An empty one lists the chosen tags in pool order, then the rest by use. Either way the rows come
// from `pool`, while `all`, when given, only supplies the tree for ranking and paths.
std::vector<Tag> tagRows(std::string_view query, const std::vector<Tag>& pool, const std::vector<std::string>& chosen,
                         const TagUsage& usage, std::size_t limit, const std::optional<std::vector<Tag>>& all) {
    const std::vector<Tag>& tree = all ? *all : pool;
    const std::string q = searchText(query, "#");

    if (!q.empty()) {
        std::unordered_map<std::string, const Tag*> byId;
        // If two pool tags have equal ids, try_emplace keeps the first. The pointers refer to
        // `pool`, which does not change during the call.
        for (const Tag& tag : pool) byId.try_emplace(canonicalText(tag.id), &tag);
        const auto keep = [&byId](const std::string& id) { return byId.contains(canonicalText(id)); };
        std::vector<Tag> rows;
        for (const MentionChoice& choice : MentionCatalog::rankNodes(q, MentionCatalog::nodes(tree), keep, limit)) {
            // `at` throws for an id not in the map, so this relies on the ranking returning only
            // ids that `keep` accepted.
            rows.push_back(*byId.at(canonicalText(choice.id)));
        }
        return rows;
    }

    const std::unordered_set<std::string> chosenIds = canonicalSet(chosen);
    const std::vector<std::string> paths = slugPaths(pool, tree);
    std::vector<Tag> rows;
    std::vector<OtherRow> others;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const Tag& tag = pool[i];
        std::string id = canonicalText(tag.id);
        // Chosen ids that match no tag in the pool give no row.
        if (chosenIds.contains(id)) {
            rows.push_back(tag);
            continue;
        }
        const auto used = usage.find(id);
        // `id` is moved last, after the chosen test and the usage lookup have read it. A tag
        // missing from `usage` counts as zero uses.
        others.push_back(OtherRow{&tag, used == usage.end() ? 0 : used->second, text::nfc(paths[i]), std::move(id)});
    }
    // Most used first, then path, then id. Uses and paths of (2, "c"), (5, "b") and (2, "a") come
    // out as "b", "a", "c". Rows equal on all three keys keep their pool order.
    std::stable_sort(others.begin(), others.end(), [](const OtherRow& a, const OtherRow& b) {
        if (a.uses != b.uses) return a.uses > b.uses;
        if (a.path != b.path) return a.path < b.path;
        return a.id < b.id;
    });
    // Chosen tags always show; the others fill what the limit leaves.
    const std::size_t room = limit > rows.size() ? limit - rows.size() : 0;
    for (std::size_t i = 0; i < others.size() && i < room; ++i) rows.push_back(*others[i].tag);
    return rows;
}

bool canCreateTag(std::string_view text, const std::vector<Tag>& pool, const std::optional<std::vector<Tag>>& all) {
    std::string typed = searchText(text, "#");
    while (!typed.empty() && typed.back() == '/') typed.pop_back();
    // Runs after the trailing slashes are gone, so "123/" is tested as "123".
    if (typed.empty() || CaptureParser::isHashColor(typed) || CaptureParser::isHashNumber(typed)) return false;

    const std::optional<std::vector<std::string>> levels = typedLevels(typed);
    if (!levels) return false;
    const std::string path = joinedWithSlashes(*levels);

    // Clashes are looked for among the pool's tags only; `all` just supplies the parents that
    // complete their paths.
    const std::vector<std::string> paths = slugPaths(pool, all ? *all : pool);
    for (std::size_t i = 0; i < pool.size(); ++i) {
        // With an existing "work/plan", typing "work/plan" is refused here and plain "plan" by the
        // one-level test below, while "home/plan" passes both.
        if (textEqual(paths[i], path)) return false;
        // A one-level name would be read as any tag of that name, at any depth.
        if (levels->size() == 1 && textEqual(MentionCatalog::slugify(pool[i].name), path)) return false;
    }
    return true;
}

// Sets no depth limit and looks for no clash; those tests belong to canCreateTag. The result is
// empty when no piece yields a slug.
std::string newTagPath(std::string_view text) {
    const std::string typed = searchText(text, "#");
    std::vector<std::string> slugs;
    for (const std::string_view piece : slashPieces(typed)) {
        std::string slug = MentionCatalog::slugify(piece);
        if (!slug.empty()) slugs.push_back(std::move(slug));
    }
    return joinedWithSlashes(slugs);
}

}  // namespace vevu::ThoughtPickers
