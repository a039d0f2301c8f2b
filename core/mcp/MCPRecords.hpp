// The records of hosted MCP as the identity service sends and takes them:
// which brains AI tools may read, the tokens and signed-in tools
// (connections) with their write rights and notice addresses, and a newly
// made token with its one-time secret.
//
// Unlike the vault's rows these records keep no keys they do not know:
// required keys must be present, optional ones are left out when absent.
// Decoders throw JSONDecodeError.
//
// Secrets (a new token's `secret`, a connection's `webhookSecret`) live in
// memory only: never in a log, an error text or a file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"

namespace vevu {

// The publish setting of one brain. Every key is required and written.
struct MCPBrainSetting {
    std::string brainId{};
    std::string name{};  // as the service stored it with the setting
    bool publishShape = false;
    bool includeBody = false;  // the first 8,000 characters of each thought too
    double updatedAt = 0;      // ms since 1970

    static MCPBrainSetting fromJSON(const JSONValue& json);
    JSONValue toJSON() const;

    bool operator==(const MCPBrainSetting&) const = default;
};

// One connection of an AI tool that signed in, or one token the user made.
struct MCPToken {
    std::string id{};
    std::string label{};
    double createdAt = 0;  // ms since 1970
    // Absent counts as read-only.
    std::optional<bool> canWrite{};
    // The brains it may write; absent means every published personal brain,
    // including ones added later.
    std::optional<std::vector<std::string>> writeBrainIds{};
    // Absent: no notices are sent.
    std::optional<std::string> webhookUrl{};
    std::optional<std::string> webhookSecret{};

    // True only when canWrite is present and true.
    [[nodiscard]] bool writes() const noexcept { return canWrite.value_or(false); }

    // "id", "label" and "createdAt" are required; the optional keys read
    // missing or null as absent and fail on another type.
    static MCPToken fromJSON(const JSONValue& json);
    // The required keys, then the optional ones that are present.
    JSONValue toJSON() const;

    bool operator==(const MCPToken&) const = default;
};

// The answer to making a token: the only time the service hands out its
// secret.
struct MCPNewToken {
    std::string id{};
    std::string label{};
    double createdAt = 0;
    std::string secret{};  // the token value the user copies
    std::optional<bool> canWrite{};
    std::optional<std::vector<std::string>> writeBrainIds{};

    // The token as the connections list shows it: canWrite always present
    // (absent becomes false), no notice address, and no secret.
    [[nodiscard]] MCPToken listed() const;

    static MCPNewToken fromJSON(const JSONValue& json);
    JSONValue toJSON() const;

    bool operator==(const MCPNewToken&) const = default;
};

// The hosted-MCP settings as the service answers them.
struct MCPSettings {
    std::vector<MCPBrainSetting> brains{};
    std::vector<MCPToken> tokens{};

    bool operator==(const MCPSettings&) const = default;
};

// A connection's notice address as the service confirms it after a save.
// Both keys are optional.
struct MCPWebhook {
    std::optional<std::string> url{};
    std::optional<std::string> secret{};

    static MCPWebhook fromJSON(const JSONValue& json);
    JSONValue toJSON() const;

    bool operator==(const MCPWebhook&) const = default;
};

}  // namespace vevu
