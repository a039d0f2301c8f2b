// The shared vocabulary of mentions. A capture names tags with "#", people
// with "@" and brains with "/"; tags and brains may be slash paths of up to
// three levels («#work/urgent», «/clients/acme»). Every typed name is
// compared with a stored one through its slug.
//
// In a composer: on every change of text or cursor call `token`; while it
// gives a token, show `choices` for its kind and query; when a row is picked,
// `insert` its `insertSlug`. When a capture is filed, `ensureTags` makes the
// typed tag paths exist before `nodeId` resolves them, and `brainId` resolves
// the brain path (after `ensureBrains` when a typed brain should exist).
//
// Everything here is a pure function over values; nothing fails. Parent
// links may be broken or circular in stored data: every walk up them stops at
// a missing parent or a node already seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ComposerToken.hpp"
#include "catalog/MentionCatalogTypes.hpp"
#include "catalog/MentionPathIndex.hpp"
#include "model/Brain.hpp"
#include "model/Tag.hpp"

namespace vevu::MentionCatalog {

// A path has at most three levels; nothing is made below level 3.
inline constexpr std::size_t maxDepth = 3;
// The colour of a brain made from a typed path.
inline constexpr std::string_view madeBrainColor = "#173E32";
// Person and brain suggestions are never more than this many.
inline constexpr std::size_t personAndBrainChoiceLimit = 8;

// The slug of a name (slugify): «Rock 'n' Roll» -> «rock-n-roll».
[[nodiscard]] std::string slugify(std::string_view text);

// Rows as nodes, in row order.
[[nodiscard]] std::vector<NestRef> nodes(const std::vector<Brain>& brains);
[[nodiscard]] std::vector<NestRef> nodes(const std::vector<Tag>& tags);
[[nodiscard]] std::vector<NestRef> nodes(const std::vector<MentionPerson>& people);

// --- Composer ---------------------------------------------------------------

// The mention being typed just before the cursor (UTF-16 offset; past the
// end counts as the end, a negative one as 0): a run of letters, numbers,
// "_", "-" and "/" path separators back to a "#", "@" or "/" that starts the
// text or follows white space. «mail me@home» has none.
[[nodiscard]] std::optional<ComposerToken> token(std::string_view text, std::int64_t utf16Cursor);
[[nodiscard]] std::optional<ComposerToken> token(std::u16string_view text, std::int64_t utf16Cursor);

struct Insertion {
    std::string text;
    std::int64_t utf16Cursor = 0;  // just after the inserted mention and its gap

    friend bool operator==(const Insertion&, const Insertion&) = default;
};

// Replaces the token's range by its trigger and `slug`, followed by a space
// unless the rest already begins with a space or a line feed. The range is
// clamped to the text and never splits a character outside the Basic
// Multilingual Plane.
[[nodiscard]] Insertion insert(std::string_view value, const ComposerToken& token, std::string_view slug);

// The suggestion rows for a token: tags with the given filter and limit;
// people and brains unfiltered and at most 8, whatever was passed.
[[nodiscard]] std::vector<MentionChoice> choices(ComposerTokenKind kind, std::string_view query,
                                                 const std::vector<Brain>& brains, const std::vector<Tag>& tags,
                                                 const std::vector<MentionPerson>& people,
                                                 const std::function<bool(const std::string&)>& keep,
                                                 std::size_t limit);

// Scores the nodes against the query (exact slug 80, name prefix 60, name
// containment 40; +25 when a level of the capture path starts with the
// query's slug; +10 when the display path holds the query, or the capture
// path its slug), drops those scoring 0, and lists the best first; equal
// scores by name in the user's locale ignoring case, stable. An empty query
// lists every node kept. At most `limit` rows.
[[nodiscard]] std::vector<MentionChoice> rankNodes(std::string_view query, const std::vector<NestRef>& nodes,
                                                   const std::function<bool(const std::string&)>& keep,
                                                   std::size_t limit);

// --- Paths ------------------------------------------------------------------

// The path split at "/", pieces trimmed, empty ones dropped, at most three.
[[nodiscard]] std::vector<std::string> pathSegments(std::string_view path);

// The node a typed path names. One segment names the only node anywhere with
// that slug; otherwise (several segments, or no or several such nodes) the
// path is walked from the root, taking at each level the first node by slug.
[[nodiscard]] std::optional<std::string> nodeId(const std::optional<std::string>& matching,
                                                const std::vector<NestRef>& nodes);
[[nodiscard]] std::optional<std::string> tagId(const std::optional<std::string>& matching,
                                               const std::vector<Tag>& tags);
// nodeId() of each path in turn, the list read once for all of them.
[[nodiscard]] std::vector<std::optional<std::string>> nodeIds(const std::vector<std::string>& paths,
                                                              const std::vector<NestRef>& nodes);
[[nodiscard]] std::optional<std::string> brainId(const std::optional<std::string>& matching,
                                                 const std::vector<Brain>& brains);

// The nodes from the root down to the node itself; empty for an unknown id.
[[nodiscard]] std::vector<NestRef> lineage(std::string_view of, const std::vector<NestRef>& nodes);
// The number of ancestors (0 for a root or an unknown id).
[[nodiscard]] std::size_t ancestorCount(std::string_view id, const std::vector<NestRef>& nodes);

// The slugs of the lineage's names joined by "/", empty slugs left out; ""
// for an unknown id.
[[nodiscard]] std::string capturePath(std::string_view id, const std::vector<NestRef>& nodes);
[[nodiscard]] std::string capturePath(std::string_view brainId, const std::vector<Brain>& brains);
[[nodiscard]] std::string capturePath(std::string_view tagId, const std::vector<Tag>& tags);

// The capture path of every node, in list order: what capturePath() gives
// for the node's id (a repeated id takes the path of its first node), with
// each name slugged once, for whole lists.
[[nodiscard]] std::vector<std::string> capturePaths(const std::vector<NestRef>& nodes);

// The lineage's names as stored, joined by " / ".
[[nodiscard]] std::string displayPath(std::string_view id, const std::vector<NestRef>& nodes);

// --- Making paths exist -----------------------------------------------------

// How a node made from a typed segment is named.
using NamingRule = std::function<std::string(std::string_view segment)>;

// The node list with the missing levels of the path appended: ids are the
// prefix, "-" and a new UUID; names by the rule; each below the level before.
// A path that already resolves, or a lone segment naming exactly one node
// anywhere, changes nothing. No level is made below level 3.
[[nodiscard]] std::vector<NestRef> ensurePath(std::string_view path, std::vector<NestRef> nodes,
                                              std::string_view idPrefix, const NamingRule& name);

// The name of a brain made from a segment: "-" read as a space, each word
// capitalised. «garden-club» -> «Garden Club», «ACME corp» -> «Acme Corp».
[[nodiscard]] std::string brainTitle(std::string_view segment);

// The whole tag list with the missing levels of each path added: the input
// tags unchanged in their order, then the made tags (named by slug, stamped
// `now` in whole milliseconds), a parent before its children. Without `now`
// the system clock is read.
[[nodiscard]] std::vector<Tag> ensureTags(const std::vector<std::string>& paths, const std::vector<Tag>& tags,
                                          std::optional<double> now = std::nullopt);

// What ensureTags adds, made in `layer` (most often a layer over the index
// of the vault's tags, which it leaves as it is): the missing levels of each
// path as tags, named by slug, stamped `now` in whole milliseconds, a parent
// before its children. The layer keeps them, so later paths and lookups in it
// see them. Without `now` the system clock is read.
[[nodiscard]] std::vector<Tag> makeTags(const std::vector<std::string>& paths, PathIndex& layer,
                                        std::optional<double> now = std::nullopt);

// The whole brain list with the missing levels of the path added last: made
// brains are named by brainTitle, coloured "#173E32", created `now`, and
// belong to the shared brain of their parent when it has one.
[[nodiscard]] std::vector<Brain> ensureBrains(const std::optional<std::string>& path, const std::vector<Brain>& brains,
                                              double now);

}  // namespace vevu::MentionCatalog
