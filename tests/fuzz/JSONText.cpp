// JSON text as it arrives from the services, other devices and the local
// inlet: the reader agrees with an independent one (nlohmann's) on the value
// or the kind of error, whatever reads as JSON writes back as text that
// reads as the same value, and writing that value again gives the same text.
#include <optional>
#include <string>

#include "FuzzSupport.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "support/ReferenceJSONReader.hpp"

using namespace vevu;

namespace {

// The value's text, or the kind of error reading refused the text with.
template <class Read>
std::pair<std::optional<std::string>, std::optional<JSONParseError::Kind>> reading(Read read, std::string_view text) {
    try {
        return {toJSONText(read(text)), std::nullopt};
    } catch (const JSONParseError& error) {
        return {std::nullopt, error.kind()};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    fuzz::require(reading(JSONValue::parse, text) == reading(referenceParseJSON, text),
                  "the reader agrees with the reference reader");
    const std::optional<JSONValue> value = JSONValue::tryParse(text);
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
