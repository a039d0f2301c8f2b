// The three-way merge of the settings behind carrying local edits: every
// member the local side changed since the base keeps its local value, every
// other member takes the pulled one.
#include <optional>
#include <string>
#include <vector>

#include "merge/VaultRecordSync.hpp"

namespace vevu::VaultRecordSync {
namespace {

enum class Side { remote, local, merged };

// Which value a member takes. Only a member both sides hold as objects,
// changed locally, is merged member by member.
Side sideOf(const JSONValue* base, const JSONValue* local) {
    if (base == nullptr && local == nullptr) return Side::remote;
    if (base != nullptr && local != nullptr) {
        if (*base == *local) return Side::remote;
        if (base->isObject() && local->isObject()) return Side::merged;
    }
    return Side::local;
}

// The keys of the base, then those only the local side has.
std::vector<std::string> keysOf(const JSONObject& base, const JSONObject& local) {
    std::vector<std::string> keys;
    keys.reserve(base.size() + local.size());
    for (const auto& member : base) keys.push_back(member.first);
    for (const auto& member : local) {
        if (!base.contains(member.first)) keys.push_back(member.first);
    }
    return keys;
}

// Merges the members of `base` and `local` into `out`, which starts as the
// remote object. Nested objects are walked with a stack of their own rather
// than by recursion, since settings carry members this build does not know
// and their depth is the service's to choose.
void mergeMembers(const JSONObject& base, const JSONObject& local, JSONObject& out) {
    struct Frame {
        const JSONObject* base;
        const JSONObject* local;
        JSONObject* out;  // stays put: its owner changes only once this frame is done
        std::vector<std::string> keys;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{&base, &local, &out, keysOf(base, local)});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.keys.size()) {
            stack.pop_back();
            continue;
        }
        const std::string& key = top.keys[top.next++];
        const JSONValue* baseMember = top.base->find(key);
        const JSONValue* localMember = top.local->find(key);
        switch (sideOf(baseMember, localMember)) {
            case Side::remote: break;  // `out` holds the remote member, or lacks it
            case Side::local:
                if (localMember != nullptr) {
                    top.out->set(key, *localMember);
                } else {
                    top.out->erase(key);
                }
                break;
            case Side::merged: {
                JSONValue* remoteMember = top.out->find(key);
                if (remoteMember == nullptr || !remoteMember->isObject()) {
                    remoteMember = &top.out->set(key, JSONValue(JSONObject{}));
                }
                const JSONObject& baseObject = *baseMember->objectValue();
                const JSONObject& localObject = *localMember->objectValue();
                // `top` is not used past this point: pushing may move it.
                stack.push_back(
                    Frame{&baseObject, &localObject, remoteMember->objectValue(), keysOf(baseObject, localObject)});
                break;
            }
        }
    }
}

// The three-way merge of one value; none when the local side removed it.
std::optional<JSONValue> mergeJSON(const JSONValue* base, const JSONValue* local, const JSONValue* remote) {
    switch (sideOf(base, local)) {
        case Side::remote: return remote ? std::optional(*remote) : std::nullopt;
        case Side::local: return local ? std::optional(*local) : std::nullopt;
        case Side::merged: break;
    }
    JSONValue result = remote != nullptr && remote->isObject() ? *remote : JSONValue(JSONObject{});
    mergeMembers(*base->objectValue(), *local->objectValue(), *result.objectValue());
    return result;
}

}  // namespace

SnapshotSettings settingsKeepingFields(const SnapshotSettings& base, const SnapshotSettings& local,
                                       const SnapshotSettings& pulled) {
    const std::optional<JSONValue> baseJSON = JSONValue::from(base);
    const std::optional<JSONValue> localJSON = JSONValue::from(local);
    const std::optional<JSONValue> pulledJSON = JSONValue::from(pulled);
    if (!baseJSON || !localJSON || !pulledJSON) return local;
    const std::optional<JSONValue> merged = mergeJSON(&*baseJSON, &*localJSON, &*pulledJSON);
    if (!merged || !merged->isObject()) return local;
    try {
        return SnapshotSettings::fromJSON(*merged);
    } catch (const JSONDecodeError&) {
        return local;
    }
}

}  // namespace vevu::VaultRecordSync
