/*
 * Converts the hosted-MCP records to and from JSON, one reader and one writer per record, with the
 * key names spelled out in both. A required key that is missing makes the reader throw, so a
 * half-filled record never reaches the caller. Optional keys stay optional in memory and are left
 * out again on writing, which keeps "not said" apart from false or an empty list.
 */
#include "mcp/MCPRecords.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu {

using BrainIds = std::vector<std::string>;

MCPBrainSetting MCPBrainSetting::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return MCPBrainSetting{
        .brainId = in.required<std::string>("brainId"),
        .name = in.required<std::string>("name"),
        .publishShape = in.required<bool>("publishShape"),
        .includeBody = in.required<bool>("includeBody"),
        .updatedAt = in.required<double>("updatedAt"),
    };
}

JSONValue MCPBrainSetting::toJSON() const {
    return JSONObjectBuilder(5)
        .add("brainId", brainId)
        .add("name", name)
        .add("publishShape", publishShape)
        .add("includeBody", includeBody)
        .add("updatedAt", updatedAt)
        .build();
}

MCPToken MCPToken::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    // Designated initialisers must follow the order in which the header declares the fields;
    // reordering the struct means reordering this list too.
    return MCPToken{
        .id = in.required<std::string>("id"),
        .label = in.required<std::string>("label"),
        .createdAt = in.required<double>("createdAt"),
        .canWrite = in.optional<bool>("canWrite"),
        .writeBrainIds = in.optional<BrainIds>("writeBrainIds"),
        .webhookUrl = in.optional<std::string>("webhookUrl"),
        .webhookSecret = in.optional<std::string>("webhookSecret"),
    };
}

JSONValue MCPToken::toJSON() const {
    // A key that arrived as null is read as absent and so is missing here: reading and writing a
    // token back does not reproduce the null.
    return JSONObjectBuilder(7)
        .add("id", id)
        .add("label", label)
        .add("createdAt", createdAt)
        .addIfPresent("canWrite", canWrite)
        .addIfPresent("writeBrainIds", writeBrainIds)
        .addIfPresent("webhookUrl", webhookUrl)
        .addIfPresent("webhookSecret", webhookSecret)
        .build();
}

// Turning an absent canWrite into false matters for comparison: the defaulted equality treats
// absent and false as different, although writes() answers false for both. writeBrainIds is passed
// on as it is, because absent there has a meaning of its own.
MCPToken MCPNewToken::listed() const {
    return MCPToken{
        .id = id,
        .label = label,
        .createdAt = createdAt,
        .canWrite = canWrite.value_or(false),
        .writeBrainIds = writeBrainIds,
        .webhookUrl = std::nullopt,
        .webhookSecret = std::nullopt,
    };
}

MCPNewToken MCPNewToken::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return MCPNewToken{
        .id = in.required<std::string>("id"),
        .label = in.required<std::string>("label"),
        .createdAt = in.required<double>("createdAt"),
        .secret = in.required<std::string>("secret"),
        .canWrite = in.optional<bool>("canWrite"),
        .writeBrainIds = in.optional<BrainIds>("writeBrainIds"),
    };
}

JSONValue MCPNewToken::toJSON() const {
    return JSONObjectBuilder(6)
        .add("id", id)
        .add("label", label)
        .add("createdAt", createdAt)
        .add("secret", secret)
        .addIfPresent("canWrite", canWrite)
        .addIfPresent("writeBrainIds", writeBrainIds)
        .build();
}

MCPWebhook MCPWebhook::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return MCPWebhook{.url = in.optional<std::string>("url"), .secret = in.optional<std::string>("secret")};
}

JSONValue MCPWebhook::toJSON() const {
    // With neither field present this builds an empty object, which fromJSON reads back as an
    // equal record.
    return JSONObjectBuilder(2).addIfPresent("url", url).addIfPresent("secret", secret).build();
}

}  // namespace vevu
