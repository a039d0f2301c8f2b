// What the whole-snapshot upload and fetch need beyond the document: times
// cut to whole milliseconds for the service, and the attachments whose
// sealed contents must be fetched as blobs.
#include <cmath>

#include "model/TextEquality.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu {
namespace {

// Cut toward zero (1.9 -> 1, -1.5 -> -1). Stays a double, so no value can
// overflow an integer on the way.
void cut(double& time) { time = std::trunc(time); }
void cut(std::optional<double>& time) {
    if (time) cut(*time);
}

template <class... Times>
void cutAll(Times&... times) {
    (cut(times), ...);
}

// A raw row's time: a number, or a text that reads as a finite number,
// becomes that number cut; anything else stays. (A text such as "inf" is
// left as text: as a number it could not be written.)
void cutRawTime(JSONObject& row, std::string_view key) {
    JSONValue* value = row.find(key);
    if (!value || !(value->isNumber() || value->isString())) return;
    const std::optional<double> number = value->numberValue();
    if (!number || !std::isfinite(*number)) return;
    *value = JSONValue(std::trunc(*number));
}

}  // namespace

VaultSnapshot VaultSnapshot::integerMilliseconds() const {
    VaultSnapshot s = *this;
    cut(s.updatedAt);
    for (Brain& brain : s.brains) cut(brain.createdAt);
    for (StoredNote& note : s.notes) cutAll(note.datedAt, note.archivedAt, note.createdAt, note.updatedAt);
    for (StoredTodo& todo : s.todos) {
        cutAll(todo.dueAt, todo.completedAt, todo.createdAt, todo.updatedAt, todo.nudgeAt, todo.waitingSince,
               todo.followUpAt, todo.lastFollowUpAt, todo.awaitedSince, todo.awaitEndedAt);
    }
    if (s.attachments) {
        for (StoredAttachment& attachment : *s.attachments) cutAll(attachment.createdAt, attachment.updatedAt);
    }
    for (JSONValue& row : s.rawAttachments) {
        if (JSONObject* object = row.objectValue()) {
            cutRawTime(*object, "createdAt");
            cutRawTime(*object, "updatedAt");
        }
    }
    return s;
}

std::vector<std::string> VaultSnapshot::attachmentIdsNeedingBlobs() const {
    std::vector<std::string> ids;
    std::unordered_set<std::string> listed;  // canonical forms
    const auto add = [&](const std::string& id) {
        if (!id.empty() && listed.insert(canonicalText(id)).second) ids.push_back(id);
    };
    if (attachments) {
        for (const StoredAttachment& row : *attachments) {
            if (row.data.data.empty()) add(row.id);
        }
    }
    for (const JSONValue& row : rawAttachments) {
        const JSONValue* id = row.find("id");
        if (!id || !id->isString()) continue;
        const JSONValue* data = row.find("data");
        const JSONValue* sealed = data ? data->find("data") : nullptr;
        const std::string* text = sealed ? sealed->stringValue() : nullptr;
        if (!text || text->empty()) add(*id->stringValue());
    }
    return ids;
}

std::vector<std::string> VaultSnapshot::attachmentIdsNeedingBlobs(
    const std::unordered_set<std::string>& excluding) const {
    std::unordered_set<std::string> excluded;
    for (const std::string& id : excluding) excluded.insert(canonicalText(id));
    std::vector<std::string> ids = attachmentIdsNeedingBlobs();
    std::erase_if(ids, [&](const std::string& id) { return excluded.contains(canonicalText(id)); });
    return ids;
}

}  // namespace vevu
