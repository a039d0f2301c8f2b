// Note bodies as stored and synchronised (document trees in JSON, written by
// other clients too): whatever decodes as a body settles after one trip
// through the editor text. Text that is no body fails with the reading
// errors only.
#include <optional>

#include "DocumentSettling.hpp"
#include "FuzzSupport.hpp"
#include "model/JSONErrors.hpp"
#include "model/TipTapDoc.hpp"

using namespace vevu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    std::optional<TipTapDoc> body;
    try {
        body = TipTapDoc::fromJSONText(fuzz::asText(data, size));
    } catch (const JSONParseError&) {
        return 0;
    } catch (const JSONDecodeError&) {
        return 0;
    }
    fuzz::checkSettles(*body);
    return 0;
}
