// Rows as stored in the vault file and sent by the services: the first byte
// picks a record type, the rest is its JSON. Whatever decodes encodes to JSON
// that decodes again, and encoding that gives the same JSON: a row survives
// being read and written any number of times. A row that does not decode
// fails with the decoding error only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RecordChecks.hpp"
#include "model/BlobEnvelope.hpp"
#include "model/Brain.hpp"
#include "model/CipherEnvelope.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "model/Note.hpp"
#include "model/SnapshotSettings.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "model/TodoItem.hpp"
#include "model/TodoTemplate.hpp"
#include "model/Tombstone.hpp"
#include "model/VaultConfigV2.hpp"
#include "model/VaultRecord.hpp"
#include "model/VaultSnapshot.hpp"

using namespace vevu;

namespace {

template <class Record>
void checkStable(const JSONValue& json) {
    std::optional<Record> record;
    try {
        record = Record::fromJSON(json);
    } catch (const JSONDecodeError&) {
        return;
    }
    const std::string once = toJSONText(record->toJSON());
    const Record again = Record::fromJSON(JSONValue::parse(once));
    fuzz::require(toJSONText(again.toJSON()) == once, "a decoded row encodes to JSON that encodes the same again");
}

const std::vector<fuzz::JSONCheck> checks = {
    checkStable<StoredNote>,
    checkStable<Note>,
    checkStable<StoredTodo>,
    checkStable<Todo>,
    checkStable<StoredTag>,
    checkStable<Tag>,
    checkStable<Brain>,
    checkStable<Tombstone>,
    checkStable<TodoItem>,
    checkStable<StoredTodoTemplate>,
    checkStable<TodoTemplate>,
    checkStable<StoredAttachment>,
    checkStable<CipherEnvelope>,
    checkStable<BlobEnvelope>,
    checkStable<VaultRecord>,
    checkStable<VaultConfigV2>,
    checkStable<SnapshotSettings>,
    checkStable<TipTapDoc>,
    checkStable<VaultSnapshot>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    fuzz::runPickedCheck(data, size, checks);
    return 0;
}
