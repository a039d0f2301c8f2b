// The app's local vault as the files on this computer hold it: the first
// byte picks the "state" part, the "head" part or the older single-file
// record, the rest is its JSON. What decodes encodes to JSON that encodes
// the same again; what does not fails with the decoding error only.
#include <array>
#include <optional>
#include <string>

#include "RecordChecks.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"

using namespace vevu;

namespace {

template <class Part>
void checkPartStable(const JSONValue& json) {
    const std::optional<Part> part = fuzz::decoded<Part>(json);
    if (!part) return;
    const std::string once = toJSONText(part->toJSON());
    fuzz::require(toJSONText(Part::fromJSON(JSONValue::parse(once)).toJSON()) == once,
                  "a decoded part encodes to JSON that encodes the same again");
}

void checkRecordStable(const JSONValue& json) {
    std::optional<LocalVaultStore::Record> record;
    try {
        record = LocalVaultStore::decodeRecord(json);
    } catch (const JSONDecodeError&) {
        return;
    }
    fuzz::require(record->damaged.empty(), "a read record lists no damaged rows");
    const std::string once = toJSONText(LocalVaultStore::encodeRecord(*record));
    const LocalVaultStore::Record again = LocalVaultStore::decodeRecord(JSONValue::parse(once));
    fuzz::require(toJSONText(LocalVaultStore::encodeRecord(again)) == once,
                  "a decoded record encodes to JSON that encodes the same again");
}

const std::array<fuzz::JSONCheck, 3> checks = {
    checkPartStable<LocalVaultStore::State>,
    checkPartStable<LocalVaultStore::Head>,
    checkRecordStable,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    fuzz::runPickedCheck(data, size, checks);
    return 0;
}
