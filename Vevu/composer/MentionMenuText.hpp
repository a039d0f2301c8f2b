// The words of the mention menu: what a row shows on its right (the trigger
// and the slug it inserts) and what an empty menu says.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "catalog/ComposerToken.hpp"
#include "catalog/MentionCatalogTypes.hpp"

namespace vevu::mention_menu_text {

inline constexpr std::string_view selectedMark = "\u21A9";  // ↩
inline constexpr std::string_view typeANameText = "Type a name, or vevu to create it.";

// The trigger of the token's kind and the slug ("#work/plans"); only the
// slug without a token.
[[nodiscard]] std::string slugPath(const std::optional<ComposerToken>& token, const MentionChoice& choice);

// "Work / Plans, #work/plans": the label and the slug path.
[[nodiscard]] std::string accessibleLabel(const std::optional<ComposerToken>& token, const MentionChoice& choice);

// The text of a menu without rows: the owner's unmatched copy for a token
// when it gives one, "Return creates #query. It stays in the thought." for a
// token with a query that is more than blanks, else the prompt to type.
[[nodiscard]] std::string emptyText(const std::optional<ComposerToken>& token,
                                    const std::function<std::string(const ComposerToken&)>& unmatchedCopy);

}  // namespace vevu::mention_menu_text
