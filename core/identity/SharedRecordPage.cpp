/*
 * Reads one page of a shared record log, with no check that the keys agree with each other, and
 * compares two pages.
 */
#include "identity/SharedRecordPage.hpp"

#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

SharedRecordPage SharedRecordPage::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return SharedRecordPage{
        .legacy = in.optional<bool>("legacy"),
        .head = in.optional<std::int64_t>("head"),
        .cursor = in.optional<std::string>("cursor"),
        .records = in.optional<std::vector<VaultRecord>>("records"),
    };
}

// Written out because the cursor is compared with textEqual, which a defaulted comparison would
// not use.
bool operator==(const SharedRecordPage& a, const SharedRecordPage& b) {
    return a.legacy == b.legacy && a.head == b.head && textEqual(a.cursor, b.cursor) && a.records == b.records;
}

}  // namespace vevu
