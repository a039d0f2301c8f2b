// One page of a shared brain's record log as the identity service answers
// it. The client names it IdentityClient::SharedRecordPage.
//
// Every key may be missing or null and then reads as absent; a present value
// of the wrong type fails the page, and so does one record that does not
// read ("head" must be a whole number within 64 bits). Other keys are
// ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/VaultRecord.hpp"

namespace vevu {

struct SharedRecordPage {
    // True while the brain is kept as one whole snapshot and has no log to
    // page through.
    std::optional<bool> legacy;
    std::optional<std::int64_t> head;  // the log revision this page reaches
    // Where the next page starts; absent on the last page. Opaque.
    std::optional<std::string> cursor;
    std::optional<std::vector<VaultRecord>> records;  // in log order

    // Throws JSONDecodeError.
    static SharedRecordPage fromJSON(const JSONValue& json);

    friend bool operator==(const SharedRecordPage& a, const SharedRecordPage& b);
};

}  // namespace vevu
