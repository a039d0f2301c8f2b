/*
 * Replaces standalone mention tokens with a pattern built once in the Rewriter constructor and
 * then applied to texts, document trees or whole notes. An unset `token_` marks a rewriter with
 * nothing to do, and its apply() returns a plain copy. Rewriters chains several of them, each
 * working on the result of the one before, and the free replace() functions build a Rewriter for a
 * single use.
 */
#include "writes/mentions/MentionRewrite.hpp"

#include <utility>
#include <vector>

#include "model/TextEquality.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::MentionRewrite {

namespace {

bool leavesTextAlone(std::string_view oldToken, std::string_view newToken) {
    return text::isBlank(oldToken, text::TrimSet::spaces) || textEqual(oldToken, newToken);
}

// The token standing on its own; group 1 is what stands before it (the
// start of the text or one white-space character), kept on replacing.
text::Regex standaloneToken(std::string_view token) {
    // What follows the token is only looked at, not consumed. In "@sam @sam" the space therefore
    // stays available as the leading character of the second match, and both are replaced.
    const std::string pattern = "(^|\\s)" + text::Regex::escapePattern(token) + "(?=$|\\s|[.,;:!?])";
    return text::Regex(pattern, text::RegexOption::caseInsensitive);
}

const text::StaticRegex kSpaceRuns("[ \\t]{2,}");

std::string rewrite(const text::Regex& token, std::string_view replacement, std::string_view value) {
    // Without a match the text skips the space clean-up, so its own double spaces survive.
    if (!token.matches(value)) return std::string(value);
    // Removing "@sam" from "a @sam b" first leaves two spaces, which the second pass joins into "a
    // b".
    return kSpaceRuns.replaceAll(token.replaceAll(value, replacement), " ");
}

}  // namespace

Rewriter::Rewriter(std::string_view oldToken, std::string_view newToken) {
    if (leavesTextAlone(oldToken, newToken)) return;
    text::Regex token = standaloneToken(oldToken);
    // A token whose pattern does not compile leaves `token_` unset, so texts pass through
    // unchanged.
    if (!token.isValid()) return;
    token_ = std::move(token);
    // "$1" puts back the white space matched before the token; escaping keeps a "$" in the new
    // token literal.
    replacement_ = "$1" + text::Regex::escapeTemplate(newToken);
}

std::string Rewriter::apply(std::string_view text) const {
    if (!token_) return std::string(text);
    return rewrite(*token_, replacement_, text);
}

TipTapDoc Rewriter::apply(const TipTapDoc& document) const {
    if (!token_) return document;
    // Bodies nest as deep as the text they were imported from, so the tree
    // is walked with a worklist of child lists rather than by recursion.
    TipTapDoc rewritten = document;
    // These pointers lead into `rewritten` and stay valid because the walk changes node texts only
    // and never resizes a child list.
    std::vector<std::vector<TipTapNode>*> pending{&rewritten.content};
    while (!pending.empty()) {
        std::vector<TipTapNode>* nodes = pending.back();
        pending.pop_back();
        for (TipTapNode& node : *nodes) {
            if (node.text) node.text = rewrite(*token_, replacement_, *node.text);
            if (node.content) pending.push_back(&*node.content);
        }
    }
    return rewritten;
}

Rewriters::Rewriters(const std::vector<std::string>& oldTokens, std::string_view newToken) {
    rewriters_.reserve(oldTokens.size());
    for (const std::string& oldToken : oldTokens) rewriters_.emplace_back(oldToken, newToken);
}

std::string Rewriters::apply(std::string_view text) const {
    std::string rewritten(text);
    // Each pass reads the previous result, so the order of the old tokens can matter.
    for (const Rewriter& rewriter : rewriters_) rewritten = rewriter.apply(rewritten);
    return rewritten;
}

Note Rewriters::apply(Note note) const {
    for (const Rewriter& rewriter : rewriters_) {
        note.title = rewriter.apply(note.title);
        note.plainText = rewriter.apply(note.plainText);
        note.body = rewriter.apply(note.body);
    }
    return note;
}

std::string replace(std::string_view oldToken, std::string_view newToken, std::string_view text) {
    return Rewriter(oldToken, newToken).apply(text);
}

TipTapDoc replace(std::string_view oldToken, std::string_view newToken, const TipTapDoc& document) {
    return Rewriter(oldToken, newToken).apply(document);
}

}  // namespace vevu::MentionRewrite
