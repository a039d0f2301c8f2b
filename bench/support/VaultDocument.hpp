// A whole vault document of everyday size, generated once per run: 50,000
// notes, 20,000 todos, 2,000 tags and 5,000 attachment rows in their stored
// form, every piece of user text a sealed envelope whose base64 length
// follows the plaintext it stands for (titles of tens of bytes, bodies of a
// few hundred to a few thousand, transcripts, and a fifth of the attachments
// carrying their contents inline). One note in ten has a key this build does
// not know, so writing exercises the raw-row overlay, not only the typed rows.
// makeVault builds other sizes of the same vault, people included.
#pragma once

#include <string>
#include <vector>

#include "RandomRows.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"

namespace vevu::bench {

class VaultGenerator : public RandomRows {
public:
    JSONArray ids(const std::vector<std::string>& pool, std::size_t most) {
        JSONArray list;
        for (std::size_t i = between(0, most); i > 0; --i) {
            list.push_back(JSONValue(pool[between(0, pool.size() - 1)]));
        }
        return list;
    }

    JSONValue brain(int index) {
        JSONObject o;
        o.append("id", JSONValue(id("brain-")));
        o.append("name", JSONValue("Brain " + std::to_string(index)));
        o.append("color", JSONValue("#6B756E"));
        o.append("createdAt", JSONValue(time()));
        return JSONValue(std::move(o));
    }

    JSONValue note(const std::string& brainId, const std::vector<std::string>& tagIds) {
        JSONObject o;
        o.append("id", JSONValue(id("note-")));
        o.append("title", envelope(between(10, 80)));
        o.append("body", envelope(between(300, 3000)));
        o.append("plainText", envelope(between(100, 1500)));
        o.append("brainId", JSONValue(brainId));
        o.append("tagIds", JSONValue(ids(tagIds, 3)));
        o.append("personIds", JSONValue(JSONArray{}));
        o.append("source", JSONValue(oneIn(4) ? "mobile" : "web"));
        if (oneIn(5)) o.append("pinned", JSONValue(true));
        if (oneIn(4)) o.append("archivedAt", JSONValue(time()));
        const double created = time();
        o.append("createdAt", JSONValue(created));
        o.append("updatedAt", JSONValue(created + static_cast<double>(between(0, 100000))));
        o.append("sealedAt", JSONValue(created));
        if (oneIn(10)) o.append("clientVersion", JSONValue("web-4.2.1"));
        return JSONValue(std::move(o));
    }

    JSONValue todo(const std::string& brainId, const std::vector<std::string>& tagIds) {
        JSONObject o;
        o.append("id", JSONValue(id("todo-")));
        o.append("title", envelope(between(10, 100)));
        o.append("brainId", JSONValue(brainId));
        o.append("tagIds", JSONValue(ids(tagIds, 2)));
        o.append("status", JSONValue(oneIn(3) ? "done" : "open"));
        if (oneIn(2)) o.append("dueAt", JSONValue(time()));
        o.append("recurrence", JSONValue("none"));
        if (oneIn(3)) o.append("items", envelope(between(50, 400)));
        o.append("createdAt", JSONValue(time()));
        o.append("updatedAt", JSONValue(time()));
        if (oneIn(8)) {
            o.append("followUpCount", JSONValue(static_cast<double>(between(0, 4))));
            o.append("kind", JSONValue("await"));
            o.append("waitingOnLabel", envelope(between(5, 30)));
        }
        return JSONValue(std::move(o));
    }

    JSONValue tag(const std::string& tagId) {
        JSONObject o;
        o.append("id", JSONValue(tagId));
        o.append("name", envelope(between(4, 24)));
        o.append("updatedAt", JSONValue(time()));
        return JSONValue(std::move(o));
    }

    JSONValue attachment(const std::string& noteId) {
        const bool audio = oneIn(4);
        JSONObject o;
        o.append("id", JSONValue(id("att-")));
        o.append("noteId", JSONValue(noteId));
        o.append("kind", JSONValue(audio ? "audio" : "image"));
        o.append("mimeType", JSONValue(audio ? "audio/mp4" : "image/jpeg"));
        o.append("filename", envelope(between(10, 40)));
        o.append("size", JSONValue(static_cast<double>(between(10000, 4000000))));
        o.append("createdAt", JSONValue(time()));
        o.append("updatedAt", JSONValue(time()));
        if (audio) {
            o.append("durationMs", JSONValue(static_cast<double>(between(1000, 600000))));
            o.append("transcript", envelope(between(200, 3000)));
        }
        if (oneIn(5)) o.append("data", envelope(between(2000, 12000)));
        return JSONValue(std::move(o));
    }

    // A person with a sealed name and e-mail, and a photo and up to two
    // files whose sealed bytes sit in the row as blob entries.
    JSONValue person() {
        JSONObject o;
        o.append("id", JSONValue(id("person-")));
        o.append("name", envelope(between(5, 30)));
        o.append("emails", JSONValue(JSONArray{envelope(between(10, 40))}));
        o.append("avatar", personFile(between(2000, 8000)));
        JSONArray files;
        for (std::size_t i = between(0, 2); i > 0; --i) files.push_back(personFile(between(1000, 20000)));
        o.append("files", JSONValue(std::move(files)));
        o.append("createdAt", JSONValue(time()));
        o.append("updatedAt", JSONValue(time()));
        return JSONValue(std::move(o));
    }

private:
    JSONValue personFile(std::size_t bytes) {
        JSONObject o;
        o.append("id", JSONValue(id("pfile-")));
        o.append("kind", JSONValue("image"));
        o.append("mimeType", JSONValue("image/jpeg"));
        o.append("filename", JSONValue("photo.jpg"));
        o.append("size", JSONValue(static_cast<double>(bytes)));
        o.append("createdAt", JSONValue(time()));
        o.append("blob", JSONValue(true));
        o.append("data", envelope(bytes));
        return JSONValue(std::move(o));
    }
};

// How many rows of each kind a generated vault holds.
struct VaultSize {
    int notes = 50000;
    int todos = 20000;
    int people = 0;
    int tags = 2000;
    int attachments = 5000;
    int brains = 20;
};

// The vault document as one JSON object. The same size always gives the
// same document.
inline JSONValue makeVault(VaultSize size = {}) {
    VaultGenerator g;
    JSONArray brains, notes, tags, todos, attachments, deletedNotes, deletedTodos;
    for (int i = 0; i < size.brains; ++i) brains.push_back(g.brain(i));
    std::vector<std::string> tagIds;
    for (int i = 0; i < size.tags; ++i) tagIds.push_back(g.id("tag-"));
    for (const std::string& tagId : tagIds) tags.push_back(g.tag(tagId));
    const auto brainId = [&] { return *brains[g.between(0, brains.size() - 1)].find("id")->stringValue(); };
    for (int i = 0; i < size.notes; ++i) notes.push_back(g.note(brainId(), tagIds));
    for (int i = 0; i < size.todos; ++i) todos.push_back(g.todo(brainId(), tagIds));
    for (int i = 0; i < size.attachments; ++i) {
        attachments.push_back(g.attachment(*notes[g.between(0, notes.size() - 1)].find("id")->stringValue()));
    }
    for (int i = 0; i < 1000; ++i) deletedNotes.push_back(g.tombstone("note-"));
    for (int i = 0; i < 500; ++i) deletedTodos.push_back(g.tombstone("todo-"));
    JSONArray people;
    for (int i = 0; i < size.people; ++i) people.push_back(g.person());

    JSONObject vault;
    vault.append("revision", JSONValue(4711));
    vault.append("updatedAt", JSONValue(g.time()));
    vault.append("brains", JSONValue(std::move(brains)));
    vault.append("notes", JSONValue(std::move(notes)));
    vault.append("tags", JSONValue(std::move(tags)));
    vault.append("todos", JSONValue(std::move(todos)));
    vault.append("attachments", JSONValue(std::move(attachments)));
    vault.append("deletedAttachments", JSONValue(JSONArray{}));
    vault.append("deletedNotes", JSONValue(std::move(deletedNotes)));
    vault.append("deletedTodos", JSONValue(std::move(deletedTodos)));
    if (!people.empty()) vault.append("people", JSONValue(std::move(people)));
    JSONObject settings;
    settings.append("feedSort", JSONValue("edited"));
    settings.append("weekStart", JSONValue("monday"));
    vault.append("settings", JSONValue(std::move(settings)));
    return JSONValue(std::move(vault));
}

inline std::string makeVaultDocument() { return toJSONText(makeVault()); }

// The document as JSON text, made on first use.
inline const std::string& vaultDocument() {
    static const std::string text = makeVaultDocument();
    return text;
}

}  // namespace vevu::bench
