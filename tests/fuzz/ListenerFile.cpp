// The loopback listener's file as another process, an older version or a
// damaged disk may have left it: what decodes reads back the same through
// JSON, and its queue merged with itself keeps one entry per id.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RecordChecks.hpp"
#include "inlets/ListenerState.hpp"

using namespace vevu;

namespace {

void checkListenerFile(const JSONValue& json) {
    const std::optional<ListenerState> state = fuzz::decoded<ListenerState>(json);
    if (!state) return;
    fuzz::requireSameThroughJSON(*state);
    std::set<std::string> ids;
    for (const LocalCapture& capture : ListenerState::merge(state->queue, state->queue)) {
        fuzz::require(ids.insert(capture.id).second, "a merged queue holds one entry per id");
    }
}

const std::array<fuzz::JSONCheck, 1> checks = {checkListenerFile};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    fuzz::runPickedCheck(data, size, checks);
    return 0;
}
