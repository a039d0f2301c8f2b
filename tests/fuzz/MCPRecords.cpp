// The records of hosted MCP as the identity service sends them: the first
// byte picks a record type, the rest is its JSON. A record that decodes
// encodes to JSON that decodes to the same record; a queued write (read
// only, leniently) gives its texts within their bounds. What does not decode
// fails with the decoding error only.
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.hpp"
#include "mcp/MCPPendingWrite.hpp"
#include "mcp/MCPRecords.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/text/Graphemes.hpp"

using namespace vevu;

namespace {

template <class Record>
void checkRoundTrip(const JSONValue& json) {
    std::optional<Record> record;
    try {
        record = Record::fromJSON(json);
    } catch (const JSONDecodeError&) {
        return;
    }
    // Through text, as the records travel.
    const Record again = Record::fromJSON(JSONValue::parse(toJSONText(record->toJSON())));
    fuzz::require(again == *record, "a decoded record encodes to JSON that decodes to the same record");
}

void checkNewTokenListing(const JSONValue& json) {
    std::optional<MCPNewToken> made;
    try {
        made = MCPNewToken::fromJSON(json);
    } catch (const JSONDecodeError&) {
        return;
    }
    const MCPToken listed = made->listed();
    fuzz::require(listed.canWrite.has_value() && !listed.webhookSecret, "a new token lists without its secret");
    fuzz::require(MCPToken::fromJSON(JSONValue::parse(toJSONText(listed.toJSON()))) == listed,
                  "a new token's listing survives its JSON");
}

void checkPendingWrite(const JSONValue& json) {
    std::optional<MCPPendingWrite> write;
    try {
        write = MCPPendingWrite::fromJSON(json);
    } catch (const JSONDecodeError&) {
        return;
    }
    fuzz::require(!write->action().empty(), "every queued write has an action label");
    if (const std::optional<std::string> detail = write->detail()) {
        fuzz::require(!detail->empty() && detail->find('\n') == std::string::npos, "a detail is one line");
        fuzz::require(text::graphemeCount(*detail) <= 80, "a detail is at most 80 characters");
    }
}

using Check = void (*)(const JSONValue&);
const std::vector<Check> checks = {
    checkRoundTrip<MCPBrainSetting>, checkRoundTrip<MCPToken>, checkRoundTrip<MCPNewToken>,
    checkRoundTrip<MCPWebhook>,      checkNewTokenListing,     checkPendingWrite,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    if (size == 0) return 0;
    const std::optional<JSONValue> json = JSONValue::tryParse(fuzz::asText(data + 1, size - 1));
    if (!json) return 0;
    checks[data[0] % checks.size()](*json);
    return 0;
}
