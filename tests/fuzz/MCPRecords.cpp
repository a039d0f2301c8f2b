// The records of hosted MCP as the identity service sends them: the first
// byte picks a record type, the rest is its JSON. A record that decodes
// encodes to JSON that decodes to the same record; a queued write (read
// only, leniently) gives its texts within their bounds. What does not decode
// fails with the decoding error only.
#include <array>
#include <optional>
#include <string>

#include "RecordChecks.hpp"
#include "mcp/MCPPendingWrite.hpp"
#include "mcp/MCPRecords.hpp"
#include "platform/text/Graphemes.hpp"

using namespace vevu;

namespace {

template <class Record>
void checkRoundTrip(const JSONValue& json) {
    if (const std::optional<Record> record = fuzz::decoded<Record>(json)) fuzz::requireSameThroughJSON(*record);
}

void checkNewTokenListing(const JSONValue& json) {
    const std::optional<MCPNewToken> made = fuzz::decoded<MCPNewToken>(json);
    if (!made) return;
    const MCPToken listed = made->listed();
    fuzz::require(listed.canWrite.has_value() && !listed.webhookSecret, "a new token lists without its secret");
    fuzz::requireSameThroughJSON(listed);
}

void checkPendingWrite(const JSONValue& json) {
    const std::optional<MCPPendingWrite> write = fuzz::decoded<MCPPendingWrite>(json);
    if (!write) return;
    fuzz::require(!write->action().empty(), "every queued write has an action label");
    if (const std::optional<std::string> detail = write->detail()) {
        fuzz::require(!detail->empty() && detail->find('\n') == std::string::npos, "a detail is one line");
        fuzz::require(text::graphemeCount(*detail) <= 80, "a detail is at most 80 characters");
    }
}

const std::array<fuzz::JSONCheck, 6> checks = {
    checkRoundTrip<MCPBrainSetting>, checkRoundTrip<MCPToken>, checkRoundTrip<MCPNewToken>,
    checkRoundTrip<MCPWebhook>,      checkNewTokenListing,     checkPendingWrite,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    fuzz::runPickedCheck(data, size, checks);
    return 0;
}
