#include "Vevu/screens/todos/SearchableTodoLists.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "planning/TodoSearch.hpp"
#include "platform/text/Unaccented.hpp"

namespace vevu {

namespace {

constexpr char textSeparator = '\n';

// The names the texts borrow, folded once; a repeated id keeps its first
// entry, as the search's own lookups do.
class FoldedNames {
public:
    // The maps' keys are views of the ids, and the notes' entries point at their personIds, so the
    // source vectors must outlive this object and stay unchanged meanwhile.
    FoldedNames(const std::vector<Tag>& tags, const std::vector<VaultPerson>& people, const std::vector<Note>& notes) {
        tagNames_.reserve(tags.size());
        for (const Tag& tag : tags) {
            // The check comes before the fold so that a repeated id costs no folding; emplace
            // alone would also keep the first entry.
            if (!tagNames_.contains(tag.id)) tagNames_.emplace(tag.id, TodoSearch::fold(tag.name));
        }
        personNames_.reserve(people.size());
        for (const VaultPerson& person : people) {
            if (!personNames_.contains(person.id)) personNames_.emplace(person.id, TodoSearch::fold(person.name));
        }
        notePeople_.reserve(notes.size());
        for (const Note& note : notes) notePeople_.emplace(note.id, &note.personIds);
    }

    void appendTags(std::string& texts, const std::vector<std::string>& tagIds) const {
        for (const std::string& tagId : tagIds) {
            if (const auto tag = tagNames_.find(tagId); tag != tagNames_.end()) append(texts, tag->second);
        }
    }

    void appendNotePeople(std::string& texts, const std::string& noteId) const {
        const auto note = notePeople_.find(noteId);
        if (note == notePeople_.end()) return;
        for (const std::string& personId : *note->second) {
            if (const auto person = personNames_.find(personId); person != personNames_.end()) {
                append(texts, person->second);
            }
        }
    }

private:
    static void append(std::string& texts, const std::string& folded) {
        texts += folded;
        texts += textSeparator;
    }

    std::unordered_map<std::string_view, std::string> tagNames_;
    std::unordered_map<std::string_view, std::string> personNames_;
    std::unordered_map<std::string_view, const std::vector<std::string>*> notePeople_;
};

void appendFolded(std::string& texts, std::string_view text) {
    text::appendUnaccentedLowercase(texts, text);
    texts += textSeparator;
}

std::string searchTexts(const Todo& todo, const std::map<std::string, std::vector<TodoItem>>& items,
                        const FoldedNames& names) {
    std::string texts;
    appendFolded(texts, todo.title);
    if (const auto found = items.find(todo.id); found != items.end()) {
        for (const TodoItem& item : found->second) appendFolded(texts, item.title);
    }
    if (todo.tagIds) names.appendTags(texts, *todo.tagIds);
    if (todo.noteId) names.appendNotePeople(texts, *todo.noteId);
    return texts;
}

std::vector<std::string> textsOf(const std::vector<Todo>& todos,
                                 const std::map<std::string, std::vector<TodoItem>>& items, const FoldedNames& names) {
    std::vector<std::string> texts;
    texts.reserve(todos.size());
    for (const Todo& todo : todos) texts.push_back(searchTexts(todo, items, names));
    return texts;
}

std::vector<Todo> matchingOf(const std::vector<Todo>& todos, const std::vector<std::string>& texts,
                             const std::vector<std::string>& terms) {
    std::vector<Todo> kept;
    for (std::size_t index = 0; index < todos.size(); ++index) {
        const std::string& text = texts[index];
        const bool matchesAll = std::all_of(terms.begin(), terms.end(), [&text](const std::string& term) {
            return text.find(term) != std::string::npos;
        });
        if (matchesAll) kept.push_back(todos[index]);
    }
    return kept;
}

}  // namespace

SearchableTodoLists::SearchableTodoLists(const Sources& sources)
    : all_(std::make_shared<const TodoLists>(TodoList::lists(sources.todos, sources.notes))) {
    const FoldedNames names(sources.tags, sources.people, sources.notes);
    texts_[0] = textsOf(all_->open, sources.items, names);
    texts_[1] = textsOf(all_->proposed, sources.items, names);
    texts_[2] = textsOf(all_->done, sources.items, names);
}

std::shared_ptr<const TodoLists> SearchableTodoLists::matching(const std::vector<std::string>& terms) const {
    // The caller shares ownership, so the lists stay valid even after this object is replaced.
    if (terms.empty()) return all_;
    return std::make_shared<const TodoLists>(TodoLists{.open = matchingOf(all_->open, texts_[0], terms),
                                                       .proposed = matchingOf(all_->proposed, texts_[1], terms),
                                                       .done = matchingOf(all_->done, texts_[2], terms)});
}

}  // namespace vevu
