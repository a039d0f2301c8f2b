// The rich-text editor holding a note with every block kind it shows, and a
// table.
#include <memory>
#include <string_view>

#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "gallery/Gallery.hpp"
#include "model/TipTapDoc.hpp"

namespace {

// Lines wrap at this width, so changing it moves the line breaks in the pictures.
constexpr int sampleWidth = 420;

// The line breaks inside the raw string fall between JSON tokens, where they are plain whitespace.
// The literal lives as long as the program, so the view returned stays valid. The last table row
// has two cells under three headings, so the picture includes a short row, and right alignment is
// set on the "Due" heading and on its cell separately.
std::string_view noteJSON() {
    return R"({"type":"doc","content":[
 {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Offsite plan"}]},
 {"type":"paragraph","content":[{"type":"text","text":"Book the "},
  {"type":"text","marks":[{"type":"bold"}],"text":"venue"},{"type":"text","text":", "},
  {"type":"text","marks":[{"type":"italic"}],"text":"then"},{"type":"text","text":" ask "},
  {"type":"text","marks":[{"type":"underline"}],"text":"Mia"},{"type":"text","text":" and "},
  {"type":"text","marks":[{"type":"strike"}],"text":"Sam"},{"type":"text","text":" about "},
  {"type":"text","marks":[{"type":"code"}],"text":"rooms.csv"},{"type":"text","text":" on "},
  {"type":"text","marks":[{"type":"link","attrs":{"href":"https://vevu.app"}}],"text":"the site"},
  {"type":"text","text":"."}]},
 {"type":"heading","attrs":{"level":3},"content":[{"type":"text","text":"Before Friday"}]},
 {"type":"bulletList","content":[
  {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"Guest list"}]},
   {"type":"orderedList","attrs":{"start":1},"content":[
    {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"Confirm numbers"}]}]},
    {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"Send to the caterer"}]}]}]}]},
  {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"Travel"}]}]}]},
 {"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"Keep it small and near the water."}]}]},
 {"type":"codeBlock","content":[{"type":"text","text":"budget = 40 * 120"}]},
 {"type":"horizontalRule"},
 {"type":"table","content":[
  {"type":"tableRow","content":[
   {"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"Who"}]}]},
   {"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"Task"}]}]},
   {"type":"tableHeader","attrs":{"align":"right"},"content":[{"type":"paragraph","content":[{"type":"text","text":"Due"}]}]}]},
  {"type":"tableRow","content":[
   {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"Mia"}]}]},
   {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","marks":[{"type":"bold"}],"text":"Venue"},{"type":"hardBreak"},{"type":"text","text":"and rooms"}]}]},
   {"type":"tableCell","attrs":{"align":"right"},"content":[{"type":"paragraph","content":[{"type":"text","text":"Mon"}]}]}]},
  {"type":"tableRow","content":[
   {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"Sam"}]}]},
   {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","marks":[{"type":"code"}],"text":"guests.txt"}]}]}]}]},
 {"type":"paragraph","content":[{"type":"text","text":"That is all."}]}]})";
}

// The editor view holding the note; the view owns its controller here, as
// a screen would own both.
std::unique_ptr<QWidget> noteEditor() {
    // Made without a parent because the view's constructor needs the controller first; setParent
    // below then ties it to the view. Qt deletes children in the base class destructor, so the
    // controller is still there while RichTextView's own destructor runs.
    auto* controller = new vevu::RichTextController();
    auto view = std::make_unique<vevu::RichTextView>(*controller);
    controller->setParent(view.get());
    controller->load(vevu::TipTapDoc::fromJSONText(noteJSON()));
    // Keeps a scroll bar from taking width from the text when the note is taller than the view.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is fixed too, so a longer note does not make the picture grow: what passes 600 is
    // cut off. With renderSample's margin of 16 on each side, the window around the view needs 452
    // by 632.
    view->setFixedSize(sampleWidth, 600);
    return view;
}

vevu::gallery::Samples richTextSamples() { return {{"note", noteEditor}}; }

// Constructing this object is what registers the family; only the function pointer is stored, so
// no widget is built before main.
const vevu::gallery::Family family("RichText", richTextSamples);

}  // namespace
