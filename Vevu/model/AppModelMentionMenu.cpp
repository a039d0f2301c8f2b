// The composer's mention menu: whether it shows for the mention typed
// before the cursor, its rows, the highlight and the insertion of a row.
// Nothing is kept here beyond mentionSelection and composerMenuDismissed;
// the menu is worked out again from the draft and the cursor on each read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "catalog/MentionCatalog.hpp"

namespace vevu {
namespace mention_menu {

constexpr std::size_t kMenuRows = 8;

}  // namespace mention_menu

std::string AppModel::mentionTokenKey(const ComposerToken& token) {
    std::string key(rawValue(token.kind));
    key += ':';
    key += std::to_string(token.start);
    key += ':';
    key += token.query;
    return key;
}

std::optional<ComposerToken> AppModel::composerToken() const {
    return MentionCatalog::token(captureDraft.get(), captureCursor.get());
}

bool AppModel::showsMentionMenu() const {
    const std::optional<ComposerToken> token = composerToken();
    if (!token) return false;
    const std::optional<std::string>& dismissed = composerMenuDismissed.get();
    return !dismissed || mentionTokenKey(*token) != *dismissed;
}

std::vector<MentionChoice> AppModel::mentionChoices() const {
    const std::optional<ComposerToken> token = composerToken();
    if (!token || !showsMentionMenu()) return {};
    return mentionChoices(*token);
}

std::vector<MentionChoice> AppModel::mentionChoices(const ComposerToken& token) const {
    return MentionCatalog::choices(token.kind, token.query, brains.get(), tags.get(), mentionPeople.get(), nullptr,
                                   mention_menu::kMenuRows);
}

void AppModel::moveMentionSelection(std::int64_t step) {
    const auto rows = static_cast<std::int64_t>(mentionChoices().size());
    if (rows == 0) return;
    // (selection + step) mod rows, always a row: the same as the remainder
    // of (selection + step + rows) whenever that is one, and still a row
    // for a step back past the top or a selection below 0. Reduced first so
    // that no sum can leave the 64-bit range.
    std::int64_t moved = (mentionSelection.get() % rows + step % rows) % rows;
    if (moved < 0) moved += rows;
    mentionSelection.set(moved);
}

void AppModel::pickSelectedMention() {
    const std::vector<MentionChoice> rows = mentionChoices();
    if (rows.empty()) return;
    const std::int64_t last = static_cast<std::int64_t>(rows.size()) - 1;
    const auto row = static_cast<std::size_t>(std::clamp<std::int64_t>(mentionSelection.get(), 0, last));
    insertMention(rows[row].insertSlug);
}

void AppModel::insertMention(const std::string& slug) {
    const std::optional<ComposerToken> token = composerToken();
    if (!token) return;
    MentionCatalog::Insertion inserted = MentionCatalog::insert(captureDraft.get(), *token, slug);
    setCaptureDraft(std::move(inserted.text));
    captureCursor.set(inserted.utf16Cursor);
    composerMenuDismissed.set(std::nullopt);
    mentionSelection.set(0);
}

}  // namespace vevu
