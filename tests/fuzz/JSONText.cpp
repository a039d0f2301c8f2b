// JSON text as it arrives from the services, other devices and the local
// inlet: whatever reads as JSON writes back as text that reads as the same
// value, and writing that value again gives the same text.
#include <optional>
#include <string>

#include "FuzzSupport.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"

using namespace vevu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<JSONValue> value = JSONValue::tryParse(fuzz::asText(data, size));
    if (!value) return 0;
    fuzz::require(value->survivesJSONText(), "a value read from text survives the trip through text");

    const std::string written = toJSONText(*value);
    const JSONValue reread = JSONValue::parse(written);
    fuzz::require(reread == *value, "written JSON reads back as the same value");
    fuzz::require(toJSONText(reread) == written, "writing the value read back gives the same text");

    const std::string sorted = toJSONText(*value, {.sortedKeys = true});
    fuzz::require(JSONValue::parse(sorted) == *value, "JSON written with sorted keys reads back as the same value");
    return 0;
}
