/*
 * Turns brains, their stored MCP settings and a token's write list into the rows, texts and
 * answers the hosted-MCP screens need. The functions keep no state and work only on their
 * arguments. Rows and writable brains both rest on a sharing lookup built from the full brain
 * list, while settings are matched to brains by id. An edited write list collapses to absent once
 * it covers every brain offered, and the check for write permission reads absent the same way.
 */
#include "mcp/HostedMCP.hpp"

#include <algorithm>
#include <unordered_set>

#include "planning/NotePins.hpp"

namespace vevu::HostedMCP {

namespace {

std::string withHost(std::string_view before, std::string_view host, std::string_view after) {
    std::string text(before);
    text += host;
    text += after;
    return text;
}

// The result points into `settings`, so it holds only while that vector lives and stays unchanged.
// It is null when no setting has the id.
const MCPBrainSetting* firstSetting(std::string_view brainId, const std::vector<MCPBrainSetting>& settings) {
    const auto found = std::find_if(settings.begin(), settings.end(),
                                    [brainId](const MCPBrainSetting& setting) { return setting.brainId == brainId; });
    return found == settings.end() ? nullptr : &*found;
}

}  // namespace

std::string endpoint(const url::Url& webOrigin) {
    // Slashes are stripped in loops, so several in a row go too, and the one that starts
    // endpointPath is the only one at the join.
    std::string_view origin = webOrigin.text();
    while (origin.starts_with('/')) origin.remove_prefix(1);
    while (origin.ends_with('/')) origin.remove_suffix(1);
    return std::string(origin) + std::string(endpointPath);
}

std::string webHost(const url::Url& webOrigin) { return webOrigin.host(); }

std::array<std::string, 3> intro(std::string_view webHost) {
    return {
        withHost("An AI tool you choose can read a personal brain while your devices are locked. The hosted copy is "
                 "whatever ",
                 webHost, " last published while your vault was unlocked there."),
        "Published thoughts are stored in plaintext for the MCP server: title, dates, tags, people, todo titles, and "
        "a short snippet. The Vevu service can read them, and so could anyone who breaches Vevu or gets a subpoena. "
        "Full text also stores the first 8,000 characters of each thought. With full text off, bodies, transcripts "
        "and attachments stay out of the hosted copy.",
        "A shared brain can be published only when its owner allows Vevu AI and MCP for it. Publish it from Vevu on "
        "the web. Everything else in Vevu works the same whether or not a brain is published.",
    };
}

std::string brainsFooter(std::string_view webHost) {
    return withHost(
        "Turning a brain off deletes its hosted copy now. Turning one on, or adding full text, fills the "
        "hosted copy the next time ",
        webHost, " is open and unlocked.");
}

std::string writesFooter(std::string_view webHost) {
    return withHost("An AI's writes wait here until ", webHost,
                    " is open and unlocked, then they are added to your vault. Discard one to drop it.");
}

std::vector<BrainRow> brainRows(const std::vector<Brain>& brains, const std::vector<MCPBrainSetting>& settings) {
    // Built before archived brains are skipped, so a brain below an archived shared one still
    // counts as shared.
    const NotePins::Lookup sharing(brains, {});
    std::vector<BrainRow> rows;
    for (const Brain& brain : brains) {
        if (brain.isArchived()) continue;
        const MCPBrainSetting* setting = firstSetting(brain.id, settings);
        // A brain without a setting counts as unpublished. When this is true `setting` is not
        // null, which the fullText expression below relies on; a setting with includeBody but
        // without publishShape gives false for both.
        const bool publish = setting && setting->publishShape;
        rows.push_back(BrainRow{
            .brain = brain,
            .shared = sharing.isShared(brain.id),
            .publish = publish,
            .fullText = publish && setting->includeBody,
        });
    }
    return rows;
}

std::vector<Brain> writableBrains(const std::vector<Brain>& brains) {
    const NotePins::Lookup sharing(brains, {});
    std::vector<Brain> writable;
    for (const Brain& brain : brains) {
        // Uses the same sharing test as brainRows, so a brain shown there as shared is never
        // offered for writing.
        if (!brain.isArchived() && !sharing.isShared(brain.id)) writable.push_back(brain);
    }
    return writable;
}

WriteList writeBrainIds(const WriteList& current, const std::vector<std::string>& allIds, const std::string& brainId,
                        bool on) {
    // With allIds a, b, c and an absent list, switching b off gives a, c. Switching b on again
    // gives a, c, b, which covers allIds and so becomes absent.
    std::vector<std::string> ids = current.value_or(allIds);
    // Removing first keeps a brain that is already listed from appearing twice when it is switched
    // on; it moves to the end instead.
    std::erase(ids, brainId);
    if (on) ids.push_back(brainId);
    // all_of is true for an empty range, so without this test an empty allIds would turn any list,
    // even an empty one, into absent, which grants every brain.
    if (!allIds.empty()) {
        // The set holds views into the strings of `ids`, so `ids` must not change while it is in
        // use.
        const std::unordered_set<std::string_view> listed(ids.begin(), ids.end());
        // This asks for coverage, not equality: ids outside allIds do not prevent the collapse and
        // are dropped with the list.
        const bool everyBrain =
            std::all_of(allIds.begin(), allIds.end(), [&listed](const std::string& id) { return listed.contains(id); });
        if (everyBrain) return std::nullopt;
    }
    return ids;
}

bool writes(std::string_view brainId, const WriteList& ids) {
    // Absent allows every brain, while an empty list allows none.
    return !ids || std::find(ids->begin(), ids->end(), brainId) != ids->end();
}

std::optional<std::string> brainName(std::string_view brainId, const std::vector<Brain>& brains,
                                     const std::vector<MCPBrainSetting>& settings) {
    const auto brain = std::find_if(brains.begin(), brains.end(),
                                    [brainId](const Brain& candidate) { return candidate.id == brainId; });
    // The brain's own name wins over the stored one, which serves for a brain that is not in the
    // list given.
    if (brain != brains.end()) return brain->name;
    if (const MCPBrainSetting* setting = firstSetting(brainId, settings)) return setting->name;
    return std::nullopt;
}

}  // namespace vevu::HostedMCP
