// What the hosted-MCP screens and store share: the address of the MCP server
// as the user pastes it into an AI tool, the fixed texts of the screens, the
// rows of the Brains section and the rules that decide which brains a token
// may write.
//
// A token's write list is an optional list of brain ids: absent means every
// writable brain, including brains added later; present means exactly the
// brains listed (none when empty).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mcp/MCPRecords.hpp"
#include "model/Brain.hpp"
#include "platform/url/Url.hpp"

namespace vevu::HostedMCP {

using WriteList = std::optional<std::vector<std::string>>;

// One row of the Brains section.
struct BrainRow {
    Brain brain;
    bool shared = false;    // the brain or one above it is a shared brain
    bool publish = false;   // published to the MCP server
    bool fullText = false;  // full text too; never without publish

    [[nodiscard]] const std::string& id() const noexcept { return brain.id; }
    bool operator==(const BrainRow&) const = default;
};

inline constexpr std::string_view endpointPath = "/api/mcp";

// The origin's text without "/" at either end, then endpointPath: an origin
// written with or without a trailing slash gives the same address.
[[nodiscard]] std::string endpoint(const url::Url& webOrigin);

// The host name the texts name the web app by: the web origin's host.
[[nodiscard]] std::string webHost(const url::Url& webOrigin);

// The three explanatory paragraphs of the screen, the first naming the web
// app's host.
[[nodiscard]] std::array<std::string, 3> intro(std::string_view webHost);
// The footer of the Brains section.
[[nodiscard]] std::string brainsFooter(std::string_view webHost);
// The footer of the pending writes list.
[[nodiscard]] std::string writesFooter(std::string_view webHost);

inline constexpr std::string_view connectCopy =
    "Paste this URL into your AI tool as a custom connector, then sign in to Vevu when it asks.";
inline constexpr std::string_view connectionsCopy =
    "Each AI tool you sign in and each token you make is listed here. Open one to change what it can do or to "
    "revoke it.";
inline constexpr std::string_view tokenCopy =
    "For scripts, webhooks and tools that can't sign in. Vevu stores only a hash. A token reads published brains. "
    "It can't open the vault, send SMS, change billing, or reveal secrets. Send it as Authorization: Bearer.";
inline constexpr std::string_view webhookCopy =
    "After a change is saved, Vevu can send a URL on that connection a short notice: what changed, and when. The "
    "thought itself is not in it. The URL is off until you save one.";
inline constexpr std::string_view readOnlyCopy = "Read-only. It can't queue writes.";
inline constexpr std::string_view everyBrainCopy = "Writes every published personal brain, including ones added later.";
inline constexpr std::string_view secretCopy = "Copy this token now. Vevu can't show it again.";
inline constexpr std::string_view revokeTitle = "Revoke this connection?";
inline constexpr std::string_view revokeDetail = "The tool using it loses access.";

// One row per brain that is not archived, in the given order. A brain's
// setting is the first one with its id; sharing is looked up over all the
// brains given, archived ones included.
[[nodiscard]] std::vector<BrainRow> brainRows(const std::vector<Brain>& brains,
                                              const std::vector<MCPBrainSetting>& settings);

// The brains a token may be allowed to write, in the given order: not
// archived and outside every shared tree.
[[nodiscard]] std::vector<Brain> writableBrains(const std::vector<Brain>& brains);

// A token's write list after one brain was switched: starting from the list
// (absent standing for allIds), the brain is removed and, when on, appended
// at the end. Gives absent when allIds is not empty and every one of them is
// then listed; otherwise the list, even when empty.
[[nodiscard]] WriteList writeBrainIds(const WriteList& current, const std::vector<std::string>& allIds,
                                      const std::string& brainId, bool on);

// Whether a token with this write list may write the brain.
[[nodiscard]] bool writes(std::string_view brainId, const WriteList& ids);

// The name of the first brain with this id, else the name the service stored
// with the first setting for it, else absent.
[[nodiscard]] std::optional<std::string> brainName(std::string_view brainId, const std::vector<Brain>& brains,
                                                   const std::vector<MCPBrainSetting>& settings);

}  // namespace vevu::HostedMCP
