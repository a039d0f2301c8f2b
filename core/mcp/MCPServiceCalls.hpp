// The hosted-MCP area of the identity service ("/v1/mcp/..."): the calls
// that read and change which brains AI tools may read, the tokens and
// connections with their write rights and notice addresses, and the AI
// writes waiting for the vault.
//
// Each call goes through the client's shared request path with the bearer
// session (IdentityClient::send, authorised), blocks the calling thread, and
// throws what that path throws (IdentityClientError, or the transport's
// http::HttpExchangeError), or JSONEncodeError for a body that cannot be
// written, before anything is sent. A successful answer that does not read
// as expected fails with `server` and IdentityClientError's
// unreadableAnswerMessage, except in setMCPBrain. Record ids go into paths
// through IdentityClient::escapePathSegment, so an id is always one segment.
// No call changes the client's state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "mcp/MCPPendingWrite.hpp"
#include "mcp/MCPRecords.hpp"

namespace vevu {

// Absent means every published personal brain, including ones added later.
using MCPWriteBrains = std::optional<std::vector<std::string>>;

// GET /v1/mcp/settings: the brain settings and the tokens; a key the answer
// lacks gives an empty list.
[[nodiscard]] MCPSettings mcpSettings(IdentityClient& client);

// PUT /v1/mcp/brains/<id> {"publishShape", "includeBody", "name"}, where
// full text is asked only together with publish. A 409 without a refusal
// code comes back as an answer. An answer with an "error" text throws
// `server` with that text, whatever its status; otherwise the answer's
// "brain", which may be absent, also when the answer does not read at all.
[[nodiscard]] std::optional<MCPBrainSetting> setMCPBrain(IdentityClient& client, std::string_view brainId,
                                                         std::string_view name, bool publish, bool fullText);

// POST /v1/mcp/tokens {"label", "write", "writeBrainIds"?}: the list is sent
// only for a write token that names its brains. The answer's "token" with
// its one-time secret.
[[nodiscard]] MCPNewToken createMCPToken(IdentityClient& client, std::string_view label, bool write,
                                         const MCPWriteBrains& writeBrainIds);

// PATCH /v1/mcp/tokens/<id>: {"write": true, "writeBrainIds": list or null}
// or {"write": false}. The token as the service now holds it.
[[nodiscard]] MCPToken setMCPTokenWrite(IdentityClient& client, std::string_view tokenId, bool write,
                                        const MCPWriteBrains& writeBrainIds);

// PUT /v1/mcp/tokens/<id>/webhook {"url": trimmed url or null}: a url that
// is absent or blank clears the notice address. The address and its signing
// secret as stored; neither when the answer names no webhook.
[[nodiscard]] MCPWebhook saveMCPTokenWebhook(IdentityClient& client, std::string_view tokenId,
                                             const std::optional<std::string>& url);

// DELETE /v1/mcp/tokens/<id>; any JSON object answers success.
void revokeMCPToken(IdentityClient& client, std::string_view tokenId);

// GET /v1/mcp/writes; a missing "writes" gives an empty list.
[[nodiscard]] std::vector<MCPPendingWrite> mcpPendingWrites(IdentityClient& client);

// DELETE /v1/mcp/writes/<id>; any JSON object answers success.
void discardMCPWrite(IdentityClient& client, std::string_view writeId);

}  // namespace vevu
