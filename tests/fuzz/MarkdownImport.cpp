// Markdown as pasted, shared or sent by a local tool: the document it imports
// to settles in the editor, and the plain text of that document, imported
// again, gives a document that settles too.
#include <string_view>

#include "DocumentSettling.hpp"
#include "FuzzSupport.hpp"
#include "richtext/PlainText.hpp"
#include "richtext/RichMarkdownImport.hpp"

using namespace vevu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    const std::string_view markdown = fuzz::asText(data, size);
    (void)RichMarkdown::looksLikeMarkdown(markdown);
    const TipTapDoc imported = RichMarkdown::toDoc(markdown);
    fuzz::checkSettles(imported);
    fuzz::checkSettles(RichMarkdown::toDoc(RichMarkdown::plainText(imported)));
    return 0;
}
