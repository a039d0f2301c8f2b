// Query normalisation, mention bookkeeping and the id-list edit of the
// thought pickers.
#include "catalog/ThoughtPickers.hpp"

#include <bit>
#include <cmath>
#include <random>
#include <span>
#include <unordered_map>

#include "catalog/MentionCatalog.hpp"
#include "model/TextEquality.hpp"
#include "model/TreeWalk.hpp"
#include "parsing/CaptureParser.hpp"
#include "people/MentionIndex.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::ThoughtPickers {
namespace {

// --- Mention text --------------------------------------------------------

bool hasCodeMark(const TipTapNode& node) {
    if (!node.marks) return false;
    for (const JSONValue& mark : *node.marks) {
        const JSONValue* type = mark.find("type");
        if (type && type->stringValue() && *type->stringValue() == "code") return true;
    }
    return false;
}

// The inline text of a list of nodes: hard breaks as line feeds, inline code
// left out, nodes without text read through their children.
std::string inlineText(const std::vector<TipTapNode>& nodes) {
    std::string out;
    // The callback's result tells the walk whether to go down into a node's children: a text node
    // or hard break ends there, while a wrapper without text is passed through.
    walkTree(std::span<const TipTapNode>(nodes), childNodes, [&](const TipTapNode& node, std::size_t) {
        if (node.type == "hardBreak") {
            out += '\n';
            return false;
        }
        if (!node.text) return true;
        // Marked code adds nothing, not even a space, so "see ", code "x" and " now" come out as
        // "see " followed directly by " now".
        if (!hasCodeMark(node)) out += *node.text;
        return false;
    });
    return out;
}

// A node one of whose children holds text or is a hard break.
bool isTextBlock(const TipTapNode& node) {
    if (!node.content) return false;
    for (const TipTapNode& child : *node.content) {
        if (child.text || child.type == "hardBreak") return true;
    }
    return false;
}

// --- Typed ids -------------------------------------------------------------

// Resolves each distinct lower-cased name once per call, against mention
// forms worked out once for all of them rather than once per name (and not
// at all for texts that mention nobody).
class PersonResolver {
public:
    // Keeps only a reference, so the people list must outlive the resolver. The index is built
    // when the first name is asked for.
    explicit PersonResolver(const std::vector<VaultPerson>& people) : people_(people) {}

    std::optional<std::string> idFor(const std::string& name) {
        // "Anna" and "ANNA" share one key, so the second is answered from the map. The index
        // itself gets the name as typed.
        std::string key = canonicalText(text::lowercased(name));
        const auto known = resolved_.find(key);
        // A remembered miss is returned here too, as an empty optional, so a name that matches
        // nobody is not searched for again.
        if (known != resolved_.end()) return known->second;
        if (!index_) index_.emplace(people_);
        std::optional<std::string> id;
        if (const auto found = index_->resolve(name)) id = index_->person(*found).id;
        resolved_.emplace(std::move(key), id);
        return id;
    }

private:
    const std::vector<VaultPerson>& people_;
    std::optional<PeopleRules::detail::MentionIndex> index_;
    std::unordered_map<std::string, std::optional<std::string>> resolved_;
};

// --- Fingerprint -------------------------------------------------------------

std::uint64_t processSeed() {
    static const std::uint64_t seed = [] {
        std::random_device device;
        // Two draws fill the high and the low half of the seed. Being static, it is drawn once,
        // which lets fingerprints taken at different moments of one run be compared.
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    return seed;
}

// A 64-bit mixer (splitmix64's finaliser) over a running state.
class Hasher {
public:
    Hasher() : state_(processSeed()) {}

    void add(std::uint64_t value) {
        // The old state goes into each step, so the same values in another order give another
        // result. Unsigned arithmetic wraps, so overflow here is well defined.
        state_ ^= value + 0x9e3779b97f4a7c15ULL + (state_ << 6) + (state_ >> 2);
        state_ = mix(state_);
    }
    // The length first, so that ("ab", "c") and ("a", "bc") differ.
    void add(std::string_view text) {
        add(static_cast<std::uint64_t>(text.size()));
        // std::hash promises equal results only within one run of the program, which is all the
        // per-process seed allows anyway.
        add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(text)));
    }
    void add(const std::optional<std::string>& text) {
        // The flag keeps an absent text apart from an empty one: absent adds just 0, empty adds 1
        // and then a length of 0 and its hash.
        add(static_cast<std::uint64_t>(text ? 1 : 0));
        if (text) add(std::string_view(*text));
    }
    // Negative zero equals zero but has other bits, so both are hashed as 0.0. Other values go in
    // by their exact bits.
    void add(double value) { add(std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value)); }

    std::uint64_t finish() const { return mix(state_); }

private:
    static std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

}  // namespace

// One prefix at most is removed: with "#", " # work " gives "work" and "##work" gives "#work".
std::string searchText(std::string_view text, std::string_view prefix) {
    const std::string trimmed = text::trimSpacesAndLineEnds(text);
    // Only a whole character counts: "#" carrying a combining mark is not the prefix.
    if (!prefix.empty() && text::firstGrapheme(trimmed) == prefix) {
        return text::trimSpacesAndLineEnds(std::string_view(trimmed).substr(prefix.size()));
    }
    return trimmed;
}

std::string mentionText(const TipTapDoc& body) {
    std::vector<std::string> lines;
    walkTree(std::span<const TipTapNode>(body.content), childNodes, [&](const TipTapNode& node, std::size_t) {
        // This test must come before the text block test, since a code block also holds text and
        // would otherwise be read as a line.
        if (node.type == "codeBlock") return false;
        if (!isTextBlock(node)) return true;
        // The content is present here, because isTextBlock is false without it. A block holding
        // only inline code still gives an empty line.
        lines.push_back(inlineText(*node.content));
        return false;
    });
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Testing the index rather than whether the joined text is empty keeps leading empty
        // lines: "" and "a" give a line feed and then "a".
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    return joined;
}

// Parses the title and the body, then turns the tag names and person names found into ids. Names
// that resolve to nothing are dropped, and an id mentioned in both texts appears once.
std::unordered_set<std::string> typedIds(std::string_view title, const TipTapDoc& body, const std::vector<Tag>& tags,
                                         const std::vector<VaultPerson>& people, const time::Calendar& calendar) {
    std::unordered_set<std::string> ids;
    const std::vector<MentionCatalog::NestRef> tagNodes = MentionCatalog::nodes(tags);
    PersonResolver resolver(people);
    // The two texts are parsed separately, so a mention cannot begin at the end of the title and
    // run on into the body. The tag nodes and the resolver above serve both.
    for (const std::string& text : {std::string(title), mentionText(body)}) {
        if (text::isBlank(text, text::TrimSet::spacesAndLineEnds)) continue;
        const ParsedCapture parsed = CaptureParser::parse(text, calendar, false, false);
        for (const std::optional<std::string>& id : MentionCatalog::nodeIds(parsed.tagNames, tagNodes)) {
            // Ids are stored in canonical form, so a caller must put an id through canonicalText
            // before looking it up in the set.
            if (id) ids.insert(canonicalText(*id));
        }
        for (const std::string& name : parsed.personNames) {
            if (const auto id = resolver.idFor(name)) ids.insert(canonicalText(*id));
        }
    }
    return ids;
}

// A person's name is not hashed, so renaming someone changes the result only if updatedAt changes
// with it. Reordering either list also counts as a change.
std::uint64_t linkFingerprint(const std::vector<Tag>& tags, const std::vector<VaultPerson>& people) {
    Hasher hasher;
    for (const Tag& tag : tags) {
        hasher.add(std::string_view(tag.id));
        hasher.add(std::string_view(tag.name));
        hasher.add(tag.parentId);
    }
    for (const VaultPerson& person : people) {
        hasher.add(std::string_view(person.id));
        hasher.add(person.updatedAt);
    }
    return hasher.finish();
}

// Order is kept. From a, b, a: switching a off leaves b, switching a on changes nothing, and
// switching c on gives a, b, a, c.
std::vector<std::string> setting(const std::vector<std::string>& ids, std::string_view id, bool on) {
    std::vector<std::string> result;
    bool present = false;
    for (const std::string& existing : ids) {
        const bool same = textEqual(existing, id);
        present = present || same;
        if (on || !same) result.push_back(existing);
    }
    if (on && !present) result.emplace_back(id);
    return result;
}

}  // namespace vevu::ThoughtPickers
