/*
 * Joins a caller's prefix and a fresh UUID into a record id.
 */
#include "model/VevuIds.hpp"

#include "platform/ids/Uuid.hpp"

namespace vevu::VevuIds {

std::string newId(std::string_view prefix) {
    std::string id;
    // 37 is the hyphen plus 36 UUID characters.
    id.reserve(prefix.size() + 37);
    id += prefix;
    id += '-';
    id += ids::uuidV4();  // already lower case
    return id;
}

}  // namespace vevu::VevuIds
