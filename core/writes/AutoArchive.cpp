// Whether completing a todo archives its thought.
#include <span>

#include "model/TextEquality.hpp"
#include "model/TreeWalk.hpp"
#include "platform/text/Trim.hpp"
#include "richtext/RichMarkdownTitle.hpp"
#include "writes/NoteEdits.hpp"

namespace vevu::VaultEdits {

namespace {

bool isPlainNode(const TipTapNode& node) {
    return node.type == "paragraph" || node.type == "text" || node.type == "hardBreak";
}

// Every node below the document is a paragraph, text or hard break. The walk
// keeps its own stack: a body nests as deep as it was written.
bool holdsOnlyPlainParagraphs(const TipTapDoc& body) {
    bool plain = true;
    walkTree<TipTapNode>(std::span<const TipTapNode>(body.content), &childNodes,
                         [&](const TipTapNode& node, std::size_t) {
                             if (!isPlainNode(node)) plain = false;
                             return plain;
                         });
    return plain;
}

// The older one-word repeat, or a rule whose kind names a repeat; a rule of
// any other shape does not count.
bool repeats(const Todo& todo) {
    if (todo.recurrence != TodoRecurrence::none) return true;
    if (!todo.repeatRule) return false;
    const JSONValue* kind = todo.repeatRule->find("kind");
    const std::string* text = kind ? kind->stringValue() : nullptr;
    return text && *text != "none";
}

bool isPinnedInSettings(const Note& note, const SnapshotSettings& settings) {
    if (!settings.pinnedNoteIds) return false;
    for (const std::string& id : *settings.pinnedNoteIds) {
        if (textEqual(id, note.id)) return true;
    }
    return false;
}

}  // namespace

bool thoughtHasOnlyTitle(const Note& note) {
    if (!holdsOnlyPlainParagraphs(note.body)) return false;
    const std::string text = text::trimSpacesAndLineEnds(note.plainText);
    return text.empty() || textEqual(text, text::trimSpacesAndLineEnds(note.title)) ||
           textEqual(text, text::trimSpacesAndLineEnds(RichMarkdown::headingText(note.title)));
}

bool shouldAutoArchive(const Note& note, const Todo& todo, const AutoArchiveContext& context,
                       const SnapshotSettings& settings) {
    const bool onlyTodo = context.checklistItems == 0 && context.linkedTodos == 1 && !repeats(todo) &&
                          settings.autoArchiveDoneThoughts != false;
    if (!onlyTodo || todo.isAwait() || context.attachments != 0) return false;
    if (context.shared || isPinnedInSettings(note, settings)) return false;
    if (note.archivedAt || note.pinned == true || note.habitId) return false;
    return thoughtHasOnlyTitle(note);
}

}  // namespace vevu::VaultEdits
