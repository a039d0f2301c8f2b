// A note with every block kind the editor shows, and a table, in the mirror
// document of a text edit.
#include <QEvent>
#include <QTextEdit>

#include <memory>
#include <string_view>

#include "editor/RichMirror.hpp"
#include "editor/RichStyle.hpp"
#include "gallery/Gallery.hpp"
#include "kit/WidgetAppearance.hpp"
#include "model/TipTapDoc.hpp"
#include "richtext/DocToAttributed.hpp"

namespace {

constexpr int sampleWidth = 420;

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

// A text edit that shows a note through the mirror and follows its palette.
class NoteView : public QTextEdit {
public:
    NoteView() : mirror_(*document()) {
        vevu::AttributedText text = vevu::RichTextModel::attributed(vevu::TipTapDoc::fromJSONText(noteJSON()));
        mirror_.show(text, vevu::RichStyle::restyle(text));
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFixedSize(sampleWidth, 600);
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) mirror_.setAppearance(vevu::appearanceOf(*this));
        QTextEdit::changeEvent(event);
    }

private:
    vevu::RichMirror mirror_;
};

vevu::gallery::Samples richTextSamples() {
    return {{"note", [] { return std::make_unique<NoteView>(); }}};
}

const vevu::gallery::Family family("RichText", richTextSamples);

}  // namespace
