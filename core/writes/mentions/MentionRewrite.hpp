// Rewriting one mention token ("@sam-lee", "#garden/roses") into another in
// a text or a note body, for renames and merges. A mention is replaced only
// where it stands on its own: after the start of the text or white space,
// and before the end, white space or one of . , ; : ! ? — so "@sam" never
// eats into "@sam-lee", "@sam/notes" or "me@sam". Case does not matter for
// the old token; the new one goes in exactly as given. Never fails: what it
// cannot or need not change comes back as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"
#include "platform/text/Regex.hpp"

namespace vevu::MentionRewrite {

// One rewrite of `oldToken` into `newToken`, its pattern compiled once, for
// applying to the title, text and body of many notes. apply() behaves as
// replace() below.
class Rewriter {
public:
    Rewriter(std::string_view oldToken, std::string_view newToken);

    [[nodiscard]] std::string apply(std::string_view text) const;
    [[nodiscard]] TipTapDoc apply(const TipTapDoc& document) const;

private:
    std::optional<text::Regex> token_;  // nothing when every text stays as it is
    std::string replacement_;
};

// Several old tokens rewritten into one new token, one after the other in
// the given order, each pattern compiled once: a rename or merge replaces
// every form a mention took, across many notes and todos.
class Rewriters {
public:
    Rewriters(const std::vector<std::string>& oldTokens, std::string_view newToken);

    [[nodiscard]] std::string apply(std::string_view text) const;
    // The note with its title, plain text and body rewritten; every other
    // field as it was.
    [[nodiscard]] Note apply(Note note) const;

private:
    std::vector<Rewriter> rewriters_;
};

// The text with every standalone `oldToken` replaced by `newToken`. When
// anything was replaced, every run of two or more spaces and tabs in the
// result becomes one space (a removed token must not leave a gap), line ends
// kept. Unchanged when `oldToken` is blank (spaces and tabs) or equals
// `newToken`, or when nothing matches.
[[nodiscard]] std::string replace(std::string_view oldToken, std::string_view newToken, std::string_view text);

// The document with every text node rewritten as above, at any depth. Each
// node is rewritten on its own, so a token split across nodes is not found,
// and a node's start counts as the start of a text. Types, attributes and
// marks are kept exactly; absent and empty children stay so.
[[nodiscard]] TipTapDoc replace(std::string_view oldToken, std::string_view newToken, const TipTapDoc& document);

}  // namespace vevu::MentionRewrite
