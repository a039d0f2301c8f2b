#include "Vevu/screens/thought/header/ThoughtHeaderFacts.hpp"

#include "planning/NotePins.hpp"
#include "planning/StreamFeed.hpp"
#include "platform/url/Url.hpp"

namespace vevu::thought_header {

namespace {

std::optional<Brain> brainWithId(const std::vector<Brain>& brains, const std::string& id) {
    for (const Brain& brain : brains) {
        if (brain.id == id) return brain;
    }
    return std::nullopt;
}

// Every line break as CR LF, as a mail body wants it: a lone LF or a lone CR
// becomes the pair, a pair stays one.
std::string withMailLineBreaks(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\r' || c == '\n') {
            lines += "\r\n";
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        } else {
            lines.push_back(c);
        }
    }
    return lines;
}

}  // namespace

std::optional<NoteFacts> noteFacts(const AppModel& model, const std::string& noteId) {
    const std::vector<Brain>& brains = model.brains.get();
    std::optional<Note> note;
    for (const Note& own : model.notes.get()) {
        if (own.id == noteId) {
            note = own;
            break;
        }
    }
    bool inSharedBrain = false;
    if (!note) {
        auto shared = model.sharedNote(noteId);
        if (!shared) return std::nullopt;
        note = std::move(shared->second);
        inSharedBrain = true;
    }
    NoteFacts facts{.note = std::move(*note), .brain = std::nullopt};
    facts.brain = brainWithId(brains, facts.note.brainId);
    facts.locked = inSharedBrain || NotePins::sharedId(facts.note.brainId, brains).has_value();
    facts.archived = facts.note.archivedAt.has_value();
    facts.pinned = model.isPinned(facts.note);
    return facts;
}

std::vector<Brain> pickerBrains(const std::vector<Brain>& brains, const std::string& keeping) {
    // One pass works out the sharing of every brain: a menu of hundreds of
    // brains asks for each of them.
    const NotePins::Lookup sharing(brains, {});
    std::vector<Brain> offered;
    for (Brain& brain : StreamFeed::pickerBrains(brains, keeping)) {
        if (!sharing.sharedId(brain.id)) offered.push_back(std::move(brain));
    }
    return offered;
}

std::string shareText(std::string_view title, std::string_view plainText) {
    if (plainText.starts_with(title)) return std::string(plainText);
    std::string text(title);
    text += "\n\n";
    text += plainText;
    return text;
}

std::string mailDraftAddress(std::string_view body) {
    return "mailto:?body=" + url::percentEncoded(withMailLineBreaks(body));
}

}  // namespace vevu::thought_header
