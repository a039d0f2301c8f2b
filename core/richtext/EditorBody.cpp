/*
 * Splits a leading title block off a body on opening and joins it back on storing. The constructor
 * fills `lead` only when the first block's plain text equals the trimmed title. `stored` then
 * relies on `lead` to decide whether a block goes in front of the edited ones.
 */
#include "richtext/EditorBody.hpp"

#include <string>
#include <utility>
#include <vector>

#include "model/TextEquality.hpp"
#include "platform/text/Trim.hpp"
#include "richtext/PlainText.hpp"
#include "richtext/RichMarkdownPresent.hpp"

namespace vevu {

namespace {

std::string plainTextOf(const TipTapNode& node) { return RichMarkdown::plainText(std::vector<TipTapNode>{node}); }

bool isEmptyParagraph(const TipTapNode& node) {
    return node.type == "paragraph" && (!node.content || node.content->empty());
}

// The lead rebuilt around a new title: same block type and attributes (a
// heading keeps its level), the title as its only, unformatted text.
TipTapNode leadHolding(const TipTapNode& lead, const std::string& title) {
    return TipTapNode(lead.type, std::nullopt, std::vector<TipTapNode>{TipTapNode("text", title)}, lead.attrs);
}

}  // namespace

RichBody::RichBody(std::string_view title, const TipTapDoc& storedBody)
    : body(RichMarkdown::present(title, storedBody)) {
    const std::string trimmedTitle = text::trimSpacesAndLineEnds(title);
    if (body.content.empty() || trimmedTitle.empty()) return;
    const TipTapNode& first = body.content.front();
    if (first.type != "paragraph" && first.type != "heading") return;
    if (!textEqual(plainTextOf(first), trimmedTitle)) return;
    // From here `first` refers to a moved-from node and must not be read; the remaining blocks are
    // taken from index 1.
    lead = std::move(body.content.front());
    std::vector<TipTapNode> rest(std::make_move_iterator(body.content.begin() + 1),
                                 std::make_move_iterator(body.content.end()));
    // A body holding just the title opens as one empty paragraph, which `stored` drops again:
    // [title] becomes lead plus [empty], then [title].
    if (rest.empty()) rest.emplace_back("paragraph");
    body = TipTapDoc("doc", std::move(rest));
}

RichBody::RichBody(const Note& note) : RichBody(note.title, note.body) {}

TipTapDoc RichBody::stored(const TipTapDoc& edited, std::string_view title) const {
    const std::string trimmedTitle = text::trimSpacesAndLineEnds(title);
    if (!lead || trimmedTitle.empty()) return edited;
    std::vector<TipTapNode> nodes;
    nodes.reserve(edited.content.size() + 1);
    // With an unchanged title the lead goes back whole, keeping its inline marks; `leadHolding`
    // would reduce it to plain text.
    nodes.push_back(textEqual(plainTextOf(*lead), trimmedTitle) ? *lead : leadHolding(*lead, trimmedTitle));
    const bool editedIsEmpty = edited.content.size() == 1 && isEmptyParagraph(edited.content.front());
    if (!editedIsEmpty) nodes.insert(nodes.end(), edited.content.begin(), edited.content.end());
    return TipTapDoc("doc", std::move(nodes));
}

}  // namespace vevu
