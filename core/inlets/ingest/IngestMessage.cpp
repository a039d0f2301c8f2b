/*
 * Decodes an ingest answer into two optional texts and compares such answers; {} is valid and
 * leaves both absent.
 */
#include "inlets/ingest/IngestMessage.hpp"

#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

IngestMessage IngestMessage::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.optional<std::string>("id"), in.optional<std::string>("error")};
}

bool operator==(const IngestMessage& a, const IngestMessage& b) {
    return textEqual(a.id, b.id) && textEqual(a.error, b.error);
}

}  // namespace vevu
