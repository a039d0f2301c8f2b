/*
 * Builds the mention menu's strings from the token being typed and a choice. accessibleLabel
 * reuses slugPath, so both always give the same path.
 */
#include "Vevu/composer/MentionMenuText.hpp"

#include "platform/text/Trim.hpp"

namespace vevu::mention_menu_text {

std::string slugPath(const std::optional<ComposerToken>& token, const MentionChoice& choice) {
    if (!token) return choice.insertSlug;
    return std::string(rawValue(token->kind)) + choice.insertSlug;
}

std::string accessibleLabel(const std::optional<ComposerToken>& token, const MentionChoice& choice) {
    return choice.label + ", " + slugPath(token, choice);
}

std::string emptyText(const std::optional<ComposerToken>& token,
                      const std::function<std::string(const ComposerToken&)>& unmatchedCopy) {
    if (!token) return std::string(typeANameText);
    if (unmatchedCopy) return unmatchedCopy(*token);
    // Trimming only serves the test: the message shows the query as typed, and a query of blanks
    // alone falls through to the prompt.
    if (!text::trim(token->query, text::TrimSet::spacesAndLineEnds).empty())
        return "Return creates " + std::string(rawValue(token->kind)) + token->query + ". It stays in the thought.";
    return std::string(typeANameText);
}

}  // namespace vevu::mention_menu_text
