/*
 * Turns each hosted-MCP operation into one HTTP request and its answer into a record. A call
 * builds its path, with recordPath when a single record is meant, and its body if it has one, then
 * hands both to sendJSON. The returned text goes through IdentityClient::decodeAnswer with a small
 * answer type that unwraps the outer object. setMCPBrain alone goes another way: it accepts a
 * conflict answer and reads the text through BrainAnswer, so an unreadable answer is not an error
 * there.
 */
#include "mcp/MCPServiceCalls.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

constexpr std::string_view kSettingsPath = "/v1/mcp/settings";
constexpr std::string_view kBrainsPath = "/v1/mcp/brains/";
constexpr std::string_view kTokensPath = "/v1/mcp/tokens";
constexpr std::string_view kWritesPath = "/v1/mcp/writes";

// The collection constants differ in their trailing slash, since the tokens and writes paths are
// also requested as they stand. Adding it only where it is missing gives "/v1/mcp/tokens/t1" and
// "/v1/mcp/brains/b1" alike.
std::string recordPath(std::string_view collection, std::string_view id) {
    std::string path(collection);
    if (!path.ends_with('/')) path += '/';
    return path + IdentityClient::escapePathSegment(id);
}

// Sends an authorised request; the body is written before anything is sent.
std::string sendJSON(IdentityClient& client, std::string_view method, std::string_view path,
                     const std::optional<JSONValue>& body, bool acceptsConflict = false) {
    std::optional<std::string> text;
    if (body) text = toJSONText(*body);
    // The literal true asks for the authorised request. acceptsConflict is off by default, so a
    // caller must opt in to get a 409 back as text.
    return client.send(method, path, std::move(text), true, acceptsConflict);
}

// The answers, each read by its own rules. Keys not named are ignored.

struct SettingsAnswer {
    MCPSettings settings;
    static SettingsAnswer fromJSON(const JSONValue& json) {
        const JSONObjectReader in(json);
        // value_or covers a null list as well as a missing one, so callers get empty vectors and
        // need no presence check.
        return {MCPSettings{
            .brains = in.optional<std::vector<MCPBrainSetting>>("brains").value_or(std::vector<MCPBrainSetting>{}),
            .tokens = in.optional<std::vector<MCPToken>>("tokens").value_or(std::vector<MCPToken>{}),
        }};
    }
};

struct NewTokenAnswer {
    MCPNewToken token;
    static NewTokenAnswer fromJSON(const JSONValue& json) {
        return {JSONObjectReader(json).required<MCPNewToken>("token")};
    }
};

struct TokenAnswer {
    MCPToken token;
    static TokenAnswer fromJSON(const JSONValue& json) { return {JSONObjectReader(json).required<MCPToken>("token")}; }
};

struct WebhookAnswer {
    MCPWebhook webhook;
    static WebhookAnswer fromJSON(const JSONValue& json) {
        // An answer without a webhook becomes a record with both fields absent, the same as a
        // cleared address.
        return {JSONObjectReader(json).optional<MCPWebhook>("webhook").value_or(MCPWebhook{})};
    }
};

struct WritesAnswer {
    std::vector<MCPPendingWrite> writes;
    static WritesAnswer fromJSON(const JSONValue& json) {
        const JSONObjectReader in(json);
        WritesAnswer answer;
        const JSONValue* writes = in.value("writes");
        if (!writes || writes->isNull()) return answer;
        const JSONArray* list = writes->arrayValue();
        // Only a missing or null list counts as empty; another type is a decoding error that names
        // the key.
        if (!list) throw JSONDecodeError(JSONDecodeError::Kind::typeMismatch, {"writes"});
        answer.writes.reserve(list->size());
        // One entry that is not an object or has no "id" throws out of the loop, so the whole list
        // fails and no partial list is returned.
        for (const JSONValue& write : *list) answer.writes.push_back(MCPPendingWrite::fromJSON(write));
        return answer;
    }
};

// An answer whose only key, a flag, is read but not consulted.
template <const char* Key>
struct FlagAnswer {
    // The flag's value is dropped, so false passes just as true does; the read serves only to
    // check the answer's form.
    static FlagAnswer fromJSON(const JSONValue& json) {
        (void)JSONObjectReader(json).optional<bool>(Key);
        return {};
    }
};

// Named arrays are needed because a string literal cannot be a template argument for a const char*
// parameter.
constexpr char kRevoked[] = "revoked";
constexpr char kDiscarded[] = "discarded";

// The answer to a brain change, read leniently: absent when it does not read.
struct BrainAnswer {
    std::optional<MCPBrainSetting> brain;
    std::optional<std::string> error;

    // An absent result means the text could not be read; a present one with both fields absent
    // means it was read but named neither. setMCPBrain returns absent for both.
    static std::optional<BrainAnswer> read(std::string_view body) {
        const auto json = JSONValue::tryParse(body);
        if (!json) return std::nullopt;
        try {
            const JSONObjectReader in(*json);
            return BrainAnswer{in.optional<MCPBrainSetting>("brain"), in.optional<std::string>("error")};
        } catch (const JSONDecodeError&) {
            return std::nullopt;
        }
    }
};

}  // namespace

MCPSettings mcpSettings(IdentityClient& client) {
    return IdentityClient::decodeAnswer<SettingsAnswer>(sendJSON(client, "GET", kSettingsPath, std::nullopt)).settings;
}

std::optional<MCPBrainSetting> setMCPBrain(IdentityClient& client, std::string_view brainId, std::string_view name,
                                           bool publish, bool fullText) {
    // Full text follows publish: with publish false and fullText true, includeBody is still sent
    // as false.
    const JSONValue body = JSONObjectBuilder(3)
                               .add("publishShape", publish)
                               .add("includeBody", publish && fullText)
                               .add("name", std::string(name))
                               .build();
    // The final true lets a 409 through as an answer, so that its "error" text can be read below.
    const std::string answer = sendJSON(client, "PUT", recordPath(kBrainsPath, brainId), body, true);
    std::optional<BrainAnswer> read = BrainAnswer::read(answer);
    if (!read) return std::nullopt;
    // Tested before the brain is returned, so an answer holding both counts as a refusal.
    if (read->error) throw IdentityClientError::server(std::move(*read->error));
    return std::move(read->brain);
}

MCPNewToken createMCPToken(IdentityClient& client, std::string_view label, bool write,
                           const MCPWriteBrains& writeBrainIds) {
    JSONObjectBuilder body(3);
    body.add("label", std::string(label)).add("write", write);
    // Without write access a given list is ignored. With it, an absent list leaves the key out,
    // whereas setMCPTokenWrite sends null in that case.
    if (write) body.addIfPresent("writeBrainIds", writeBrainIds);
    return IdentityClient::decodeAnswer<NewTokenAnswer>(sendJSON(client, "POST", kTokensPath, body.build())).token;
}

MCPToken setMCPTokenWrite(IdentityClient& client, std::string_view tokenId, bool write,
                          const MCPWriteBrains& writeBrainIds) {
    JSONObjectBuilder body(2);
    body.add("write", write);
    // A write token always says which brains: a list, or null for every one.
    if (write) body.add("writeBrainIds", writeBrainIds ? encodeJSON(*writeBrainIds) : JSONValue());
    const std::string answer = sendJSON(client, "PATCH", recordPath(kTokensPath, tokenId), body.build());
    return IdentityClient::decodeAnswer<TokenAnswer>(answer).token;
}

MCPWebhook saveMCPTokenWebhook(IdentityClient& client, std::string_view tokenId,
                               const std::optional<std::string>& url) {
    // A url of spaces only becomes absent here and is then sent as null. The key itself is always
    // sent, since null is what clears the address.
    const std::optional<std::string> trimmed = url ? text::trimmedOrNil(*url) : std::nullopt;
    const JSONValue body = JSONObjectBuilder(1).add("url", trimmed ? JSONValue(*trimmed) : JSONValue()).build();
    // The suffix is added after the id has been escaped, so its slash stays a real path separator.
    const std::string answer = sendJSON(client, "PUT", recordPath(kTokensPath, tokenId) + "/webhook", body);
    return IdentityClient::decodeAnswer<WebhookAnswer>(answer).webhook;
}

void revokeMCPToken(IdentityClient& client, std::string_view tokenId) {
    // The answer is decoded although nothing is returned, so that an unreadable one throws instead
    // of passing for a successful revocation.
    const std::string answer = sendJSON(client, "DELETE", recordPath(kTokensPath, tokenId), std::nullopt);
    (void)IdentityClient::decodeAnswer<FlagAnswer<kRevoked>>(answer);
}

std::vector<MCPPendingWrite> mcpPendingWrites(IdentityClient& client) {
    return IdentityClient::decodeAnswer<WritesAnswer>(sendJSON(client, "GET", kWritesPath, std::nullopt)).writes;
}

void discardMCPWrite(IdentityClient& client, std::string_view writeId) {
    const std::string answer = sendJSON(client, "DELETE", recordPath(kWritesPath, writeId), std::nullopt);
    (void)IdentityClient::decodeAnswer<FlagAnswer<kDiscarded>>(answer);
}

}  // namespace vevu
