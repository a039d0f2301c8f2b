#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "model/JSONObjectBuilder.hpp"
#include "shared/SharedBrainInvites.hpp"

namespace vevu::SharedBrainInvites {
namespace {

// How one list of the rows is cleaned for the shared snapshot.
struct SharedList {
    std::string_view key;
    std::span<const std::string_view> removedKeys;
    bool setsSharedId = false;
};

// The keys removed are this device's own view of the brain (its sharing
// state and pins) and the sealed file bytes, which are staged separately.
constexpr std::array<std::string_view, 5> brainOwnKeys{"sharedRole", "sharedToken", "sharedRevision", "keyEpoch",
                                                       "pinned"};
constexpr std::array<std::string_view, 1> pinKeys{"pinned"};
constexpr std::array<std::string_view, 1> fileBytesKeys{"data"};

// The lists the service keeps for a shared brain, in the order sent.
constexpr std::array<SharedList, 10> sharedLists{{
    {"brains", brainOwnKeys, true},
    {"notes", pinKeys},
    {"tags", {}},
    {"todos", {}},
    {"attachments", fileBytesKeys},
    {"deletedNotes", {}},
    {"deletedTodos", {}},
    {"deletedAttachments", {}},
    {"comments", {}},
    {"deletedComments", {}},
}};

JSONArray takeArray(JSONObject& document, std::string_view key) {
    JSONValue* value = document.find(key);
    JSONArray* array = value ? value->arrayValue() : nullptr;
    return array ? std::move(*array) : JSONArray();
}

JSONArray cleaned(JSONArray rows, const SharedList& list, std::string_view sharedId) {
    for (JSONValue& row : rows) {
        JSONObject* object = row.objectValue();
        if (!object) continue;
        for (std::string_view key : list.removedKeys) object->erase(key);
        if (list.setsSharedId) object->set("sharedId", JSONValue(sharedId));
    }
    return rows;
}

}  // namespace

JSONValue Wrap::toJSON() const { return JSONObjectBuilder(2).add("accountId", accountId).add("wrap", wrap).build(); }

JSONValue MembersBody::toJSON() const {
    return JSONObjectBuilder(6)
        .add("memberEmails", memberEmails)
        .add("wraps", wraps)
        .add("snapshot", snapshot)
        .add("keyEpoch", keyEpoch)
        .add("files", files)
        .add("resealId", resealId)
        .build();
}

JSONValue snapshotBody(const VaultSnapshot& rows, std::string_view sharedId, std::int64_t revision,
                       std::int64_t keyEpoch, double now) {
    JSONValue document = rows.toJSON();
    JSONObject empty;
    JSONObject& fields = document.objectValue() ? *document.objectValue() : empty;

    JSONObjectBuilder body(3 + sharedLists.size());
    body.add("revision", revision).add("updatedAt", std::trunc(now)).add("keyEpoch", keyEpoch);
    for (const SharedList& list : sharedLists) {
        body.add(list.key, JSONValue(cleaned(takeArray(fields, list.key), list, sharedId)));
    }
    return body.build();
}

}  // namespace vevu::SharedBrainInvites
