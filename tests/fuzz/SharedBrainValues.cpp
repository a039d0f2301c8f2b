// The values of shared brains as the identity service sends them and as this
// device keeps them: the first byte picks a value type, the rest is its JSON.
//  - What is kept (a brain's local state, its members, the queued
//    check-offs) and decodes encodes to JSON that decodes to the same value.
//  - A brain's view that decodes becomes local state that, once written,
//    reads back the same each time. (Once: the state holds the vault's
//    empty snapshot for a brain sent without content, whose deletion lists
//    are absent, and a vault document always reads them present.)
//  - A list that decodes offers each invitation at most once, and none for a
//    brain it lists.
// What does not decode fails with the decoding error only.
#include <array>
#include <optional>
#include <set>
#include <string>

#include "RecordChecks.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "shared/PendingSharedBrainInvite.hpp"
#include "shared/PendingSharedTodo.hpp"
#include "shared/SharedBrainInviteView.hpp"
#include "shared/SharedBrainList.hpp"
#include "shared/SharedBrainMemberView.hpp"
#include "shared/SharedBrainScope.hpp"
#include "shared/SharedBrainSnapshot.hpp"
#include "shared/SharedBrainView.hpp"
#include "shared/ThoughtShares.hpp"

using namespace vevu;

namespace {

using fuzz::decoded;

template <class Value>
void checkKept(const JSONValue& json) {
    if (const std::optional<Value> value = decoded<Value>(json)) fuzz::requireSameThroughJSON(*value);
}

void checkView(const JSONValue& json) {
    const std::optional<SharedBrainView> view = decoded<SharedBrainView>(json);
    if (!view) return;
    const SharedBrainSnapshot content = view->snapshot.value_or(SharedBrainSnapshot{});
    const SharedBrainScope made = SharedBrainScope::fromView(*view, content.revision, content.rows, content.paged);
    fuzz::requireSameThroughJSON(SharedBrainScope::fromJSON(JSONValue::parse(toJSONText(made.toJSON()))));
}

void checkList(const JSONValue& json) {
    const std::optional<SharedBrainList> list = decoded<SharedBrainList>(json);
    if (!list) return;
    std::set<std::string> listed;
    for (const SharedBrainView& brain : list->brains) listed.insert(brain.id);
    std::set<std::string> offered;
    for (const PendingSharedBrainInvite& invite : list->openInvites()) {
        fuzz::require(!listed.contains(invite.brainId), "no invitation is offered for a brain already listed");
        fuzz::require(offered.insert(invite.brainId).second, "each brain's invitation is offered once");
    }
}

template <class Value>
void checkRead(const JSONValue& json) {
    (void)decoded<Value>(json);
}

const std::array<fuzz::JSONCheck, 9> checks = {
    checkKept<SharedBrainScope>,
    checkKept<SharedBrainMemberView>,
    checkKept<PendingSharedTodo>,
    checkView,
    checkList,
    checkRead<SharedBrainSnapshot>,
    checkRead<SharedBrainInviteView>,
    checkRead<PendingSharedBrainInvite>,
    checkRead<ThoughtShareLink>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    fuzz::runPickedCheck(data, size, checks);
    return 0;
}
