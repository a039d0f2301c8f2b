/*
 * Aborts through require at the first property a body breaks on its way through the editor text,
 * then runs the plain-text and title readers on that body.
 */
#include "DocumentSettling.hpp"

#include <string>

#include "EditorTestText.hpp"
#include "FuzzSupport.hpp"
#include "richtext/AttributedToDoc.hpp"
#include "richtext/DocToAttributed.hpp"
#include "richtext/EditorBody.hpp"
#include "richtext/PlainText.hpp"
#include "richtext/RichMarkdownPresent.hpp"

namespace vevu::fuzz {

void checkSettles(const TipTapDoc& body) {
    const AttributedText first = RichTextModel::attributed(body);
    require(fixtures::editor::conventionFaults(first).empty(), "editor text of a body keeps the editor's conventions");
    const TipTapDoc once = RichTextModel::doc(first);
    // The comparison is with once, not body, because the first trip may itself change a body.
    const TipTapDoc twice = RichTextModel::doc(RichTextModel::attributed(once));
    require(twice == once, "a body settles after one trip through the editor text");

    // The results from here on are discarded, so only a crash or an escaping exception stops the
    // run.
    const std::string plain = RichMarkdown::plainText(body);
    const RichBody opened("Title", body);
    const TipTapDoc stored = opened.stored(opened.body, "Title");
    (void)RichMarkdown::present(plain, body);
    (void)stored;
}

}  // namespace vevu::fuzz
