/*
 * Reconciles the text being typed into one template with the copy in the store. draft_ changes
 * with each edit, agreed_ is what counts as unedited, and storedAtAgreement_ is what the store
 * showed at that moment. load or follow fills all three, save turns a difference into a template
 * to write, and written moves the agreement forward when the answer comes. Each template that save
 * returns needs one written call, because follow takes nothing in while writing_ is above zero.
 */
#include "Vevu/screens/templates/TemplateEditorState.hpp"

#include <algorithm>
#include <utility>

#include "model/VevuIds.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

bool blank(const std::string& text) { return text::isBlank(text, text::TrimSet::spacesAndLineEnds); }

}  // namespace

TemplateDraft TemplateDraft::of(const TodoTemplate& stored) { return {stored.name, stored.title, stored.items}; }

TemplateEditorState::TemplateEditorState(std::string templateId) : templateId_(std::move(templateId)) {}

bool TemplateEditorState::edited() const { return draft_ != agreed_; }

bool TemplateEditorState::load(const std::optional<TodoTemplate>& stored) {
    // A missing template leaves loaded_ false, so a later follow can still load it; until then
    // save returns none.
    if (loaded_ || !stored) return false;
    draft_ = TemplateDraft::of(*stored);
    agreeWith(draft_, stored);
    loaded_ = true;
    return true;
}

bool TemplateEditorState::follow(const std::optional<TodoTemplate>& stored) {
    if (!loaded_) return load(stored);
    if (deleted_ || writing_ > 0 || !stored) return false;
    // The comparison is with storedAtAgreement_, not agreed_, because the store may hold a written
    // draft in another form. If " Travel " was written and "Travel" is stored, the unchanged store
    // must not replace the typed text.
    TemplateDraft now = TemplateDraft::of(*stored);
    // Our own edits win over the store's: the next save writes them.
    if (now == storedAtAgreement_ || edited()) return false;
    draft_ = now;
    agreed_ = now;
    storedAtAgreement_ = std::move(now);
    return true;
}

bool TemplateEditorState::setName(std::string name) {
    if (draft_.name == name) return false;
    draft_.name = std::move(name);
    return true;
}

bool TemplateEditorState::setTitle(std::string title) {
    if (draft_.title == title) return false;
    draft_.title = std::move(title);
    return true;
}

bool TemplateEditorState::setItemTitle(const std::string& itemId, std::string title) {
    const std::optional<std::size_t> index = indexOf(itemId);
    if (!index || draft_.items[*index].title == title) return false;
    draft_.items[*index].title = std::move(title);
    return true;
}

std::string TemplateEditorState::addItem(std::string title) {
    std::string id = VevuIds::newId(itemIdPrefix);
    draft_.items.push_back({id, std::move(title)});
    return id;
}

bool TemplateEditorState::removeItem(const std::string& itemId) {
    return std::erase_if(draft_.items, [&](const TodoTemplateItem& item) { return item.id == itemId; }) > 0;
}

bool TemplateEditorState::canMove(const std::string& itemId, int by) const {
    const std::optional<std::size_t> index = indexOf(itemId);
    if (!index) return false;
    // Signed arithmetic lets index 0 with by -1 give -1 and be refused; an unsigned sum would wrap
    // round.
    const auto target = static_cast<long long>(*index) + by;
    return target >= 0 && target < static_cast<long long>(draft_.items.size());
}

bool TemplateEditorState::moveItem(const std::string& itemId, int by) {
    if (!canMove(itemId, by)) return false;
    const std::size_t index = *indexOf(itemId);
    const auto target = static_cast<std::size_t>(static_cast<long long>(index) + by);
    std::swap(draft_.items[index], draft_.items[target]);
    return true;
}

// Marks the moving positions, splits the list in two and puts the moved part back in one block.
// For A B C D with from {0, 2} and to 3, kept is B D, insertAt is 1, and the result is B A C D.
// The order of from and any duplicates in it make no difference.
bool TemplateEditorState::moveItems(const std::vector<std::size_t>& from, std::size_t to) {
    const std::size_t count = draft_.items.size();
    if (to > count) return false;
    std::vector<bool> moving(count, false);
    for (const std::size_t index : from) {
        // One position out of range refuses the whole move; draft_ is still untouched here.
        if (index >= count) return false;
        moving[index] = true;
    }
    std::vector<TodoTemplateItem> moved;
    std::vector<TodoTemplateItem> kept;
    std::size_t insertAt = 0;
    for (std::size_t index = 0; index < count; ++index) {
        if (moving[index]) {
            moved.push_back(draft_.items[index]);
        } else {
            if (index < to) ++insertAt;
            kept.push_back(draft_.items[index]);
        }
    }
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(insertAt), moved.begin(), moved.end());
    // Dropping an item where it already lies, such as from {1} to 1 or 2, rebuilds the same order
    // and counts as no change.
    if (kept == draft_.items) return false;
    draft_.items = std::move(kept);
    return true;
}

std::optional<TodoTemplate> TemplateEditorState::save(const std::optional<TodoTemplate>& stored) {
    if (!loaded_ || deleted_ || !stored) return std::nullopt;
    if (blank(draft_.name)) {
        error_ = blankNameMessage;
        return std::nullopt;
    }
    // A sub-item without a title blocks the save, without a message.
    if (std::ranges::any_of(draft_.items, [](const TodoTemplateItem& item) { return blank(item.title); })) {
        return std::nullopt;
    }
    // The same draft is already on its way to the store.
    if (writing_ > 0 && draft_ == lastWrite_) return std::nullopt;
    // The draft can differ from agreed_ and still equal the store, for instance when the same edit
    // arrived from elsewhere; then only the agreement is renewed.
    if (!edited() || draft_ == TemplateDraft::of(*stored)) {
        agreeWith(draft_, stored);
        error_.reset();
        return std::nullopt;
    }
    ++writing_;
    lastWrite_ = draft_;
    // Starting from the stored template keeps the fields that a draft lacks, such as the id.
    TodoTemplate changed = *stored;
    changed.name = draft_.name;
    changed.title = draft_.title;
    changed.items = draft_.items;
    return changed;
}

void TemplateEditorState::written(const TemplateDraft& draft, const std::optional<std::string>& failure,
                                  const std::optional<TodoTemplate>& stored) {
    if (writing_ > 0) --writing_;
    error_ = failure;
    // The agreement is with the draft that was written, not draft_, so text typed during the write
    // still counts as edited. After a failure agreed_ stays as it was, and a later save can try
    // the same draft again.
    if (!failure) agreeWith(draft, stored);
}

bool TemplateEditorState::startDelete() {
    if (deleted_) return false;
    deleted_ = true;
    return true;
}

bool TemplateEditorState::deleteAnswered(const std::optional<std::string>& failure) {
    // Success leaves deleted_ set, so a late save still writes nothing; a failure clears it and
    // saving works again.
    if (!failure) return true;
    deleted_ = false;
    error_ = failure;
    return false;
}

void TemplateEditorState::agreeWith(const TemplateDraft& draft, const std::optional<TodoTemplate>& stored) {
    agreed_ = draft;
    storedAtAgreement_ = stored ? TemplateDraft::of(*stored) : draft;
}

std::optional<std::size_t> TemplateEditorState::indexOf(const std::string& itemId) const {
    const auto found =
        std::ranges::find_if(draft_.items, [&](const TodoTemplateItem& item) { return item.id == itemId; });
    if (found == draft_.items.end()) return std::nullopt;
    return static_cast<std::size_t>(found - draft_.items.begin());
}

}  // namespace vevu
