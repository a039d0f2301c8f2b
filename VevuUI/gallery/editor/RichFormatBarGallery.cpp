// The format bar over a plain paragraph (nothing lit), and over a bold,
// linked word of a numbered item inside a bullet list (marks, link and
// "Numbered list" lit, the indent group shown).
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string_view>

#include "editor/RichFormatBar.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "gallery/Gallery.hpp"
#include "model/TipTapDoc.hpp"

namespace {

constexpr int sampleWidth = 560;

std::string_view plainNote() {
    return R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"Plain words"}]}]})";
}

std::string_view listNote() {
    return R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[
 {"type":"paragraph","content":[{"type":"text","text":"Guests"}]},
 {"type":"orderedList","attrs":{"start":1},"content":[{"type":"listItem","content":[{"type":"paragraph","content":[
  {"type":"text","marks":[{"type":"link","attrs":{"href":"https://vevu.app"}},{"type":"bold"}],"text":"Confirm"}]}]}]}]}]}]})";
}

// The bar above its editor, the caret at `caret`; the column owns both and
// the controller.
std::unique_ptr<QWidget> barOver(std::string_view json, int caret) {
    auto column = std::make_unique<QWidget>();
    auto* controller = new vevu::RichTextController(column.get());
    auto* view = new vevu::RichTextView(*controller);
    auto* bar = new vevu::RichFormatBar(*controller);
    auto* layout = new QVBoxLayout(column.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(view);
    controller->load(vevu::TipTapDoc::fromJSONText(json));
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(caret);
    view->setTextCursor(cursor);
    view->setFixedHeight(90);
    column->setFixedWidth(sampleWidth);
    return column;
}

vevu::gallery::Samples formatBarSamples() {
    return {{"unlit", [] { return barOver(plainNote(), 3); }}, {"lit", [] { return barOver(listNote(), 12); }}};
}

const vevu::gallery::Family family("RichFormatBar", formatBarSamples);

}  // namespace
