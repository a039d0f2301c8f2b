// Drops on the editor, delivered to its viewport as the last steps of a drag
// deliver them. A drag from the editor carries what the view makes for it,
// which is what a copy of the selection puts on the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EditorFixture.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "model/TipTapDoc.hpp"

using namespace vevu;

namespace {

class Drops : public fixtures::EditorFixture {
protected:
    // What a drag of `from`'s selection carries: the data itself, as the
    // drag hands it to the drop (the clipboard keeps it until the next copy).
    static const QMimeData& draggedSelection(RichTextView& from) {
        from.copy();
        return *QApplication::clipboard()->mimeData();
    }

    // Enters the editor, moves to where the caret at `position` is drawn and
    // drops there.
    void dropAt(const QMimeData& data, int position, Qt::DropAction action) {
        QTextCursor cursor(view->document());
        cursor.setPosition(position);
        const QPoint point = view->cursorRect(cursor).center();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QDropEvent drop(QPointF(point), actions, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(action);
        QApplication::sendEvent(view->viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), action);
    }

    void expectDocument(const std::string& json) {
        EXPECT_EQ(controller.document(), TipTapDoc::fromJSONText(json)) << controller.document().toJSONText();
    }
};

// "Bold plain it site end": the first word bold, "it" italic, "site" a link.
const char* const formatted = R"({"type":"doc","content":[{"type":"paragraph","content":[
    {"type":"text","marks":[{"type":"bold"}],"text":"Bold"},
    {"type":"text","text":" plain "},
    {"type":"text","marks":[{"type":"italic"}],"text":"it"},
    {"type":"text","text":" "},
    {"type":"text","marks":[{"type":"link","attrs":{"href":"https://x.example"}}],"text":"site"},
    {"type":"text","text":" end"}]}]})";

TEST_F(Drops, ADragInsideTheEditorCarriesItsFormattingAndLeavesTheRestAlone) {
    struct Case {
        const char* name;
        const char* json;
        int start, length;  // the dragged selection
        int at;             // where it is dropped, in the text before the drop
        Qt::DropAction action;
        const char* expected;
    };
    const Case cases[] = {
        {"marks moved past formatted text", formatted, 0, 4, 22, Qt::MoveAction,
         R"({"type":"doc","content":[{"type":"paragraph","content":[
            {"type":"text","text":" plain "},
            {"type":"text","marks":[{"type":"italic"}],"text":"it"},
            {"type":"text","text":" "},
            {"type":"text","marks":[{"type":"link","attrs":{"href":"https://x.example"}}],"text":"site"},
            {"type":"text","text":" end"},
            {"type":"text","marks":[{"type":"bold"}],"text":"Bold"}]}]})"},
        {"a link copied to the front", formatted, 14, 4, 0, Qt::CopyAction,
         R"({"type":"doc","content":[{"type":"paragraph","content":[
            {"type":"text","marks":[{"type":"link","attrs":{"href":"https://x.example"}}],"text":"site"},
            {"type":"text","marks":[{"type":"bold"}],"text":"Bold"},
            {"type":"text","text":" plain "},
            {"type":"text","marks":[{"type":"italic"}],"text":"it"},
            {"type":"text","text":" "},
            {"type":"text","marks":[{"type":"link","attrs":{"href":"https://x.example"}}],"text":"site"},
            {"type":"text","text":" end"}]}]})"},
        {"a whole heading moved down",
         R"({"type":"doc","content":[{"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Title"}]},
            {"type":"paragraph","content":[{"type":"text","text":"body"}]},
            {"type":"paragraph","content":[{"type":"text","text":"last"}]}]})",
         0, 6, 11, Qt::MoveAction,
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"body"}]},
            {"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Title"}]},
            {"type":"paragraph","content":[{"type":"text","text":"last"}]}]})"},
        // "•\tone\n•\ttwo\nend": the copy of "one" joins "end", the whole item
        // "two" stays an item.
        {"list items copied after a paragraph",
         R"({"type":"doc","content":[{"type":"bulletList","content":[
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"one"}]}]},
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"two"}]}]}]},
            {"type":"paragraph","content":[{"type":"text","text":"end"}]}]})",
         2, 10, 15, Qt::CopyAction,
         R"({"type":"doc","content":[{"type":"bulletList","content":[
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"one"}]}]},
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"two"}]}]}]},
            {"type":"paragraph","content":[{"type":"text","text":"endone"}]},
            {"type":"bulletList","content":[
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"two"}]}]}]},
            {"type":"paragraph"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.json);
        const TipTapDoc before = controller.document();
        selectRange(c.start, c.length);
        const QMimeData& data = draggedSelection(*view);
        dropAt(data, c.at, c.action);
        expectDocument(c.expected);
        expectInStep();
        // The whole drop is one step back.
        QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(controller.document(), before);
    }
}

TEST_F(Drops, APieceMovedOntoItselfStays) {
    load(formatted);
    selectRange(5, 5);
    const QMimeData& data = draggedSelection(*view);
    const auto revision = controller.revision();
    for (const int at : {5, 7, 10}) {
        dropAt(data, at, Qt::MoveAction);
        EXPECT_EQ(controller.revision(), revision) << at;
    }
    expectDocument(formatted);
}

// Text from elsewhere comes in plain and takes the formatting of where it
// lands, not of where the caret was.
TEST_F(Drops, TextFromElsewhereTakesTheFormattingWhereItLands) {
    load(R"({"type":"doc","content":[{"type":"paragraph","content":[
        {"type":"text","marks":[{"type":"bold"}],"text":"Bold"}]},
        {"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Title"}]}]})");
    placeCaret(2);
    QMimeData data;
    data.setHtml(QStringLiteral("<i>new</i>"));
    data.setText(QStringLiteral("new"));
    dropAt(data, 10, Qt::CopyAction);
    expectDocument(R"({"type":"doc","content":[{"type":"paragraph","content":[
        {"type":"text","marks":[{"type":"bold"}],"text":"Bold"}]},
        {"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Titlenew"}]}]})");
    expectInStep();
}

// A drag that no longer matches the text, or that comes from another
// editor, is dropped as plain text, and nothing here is taken away.
TEST_F(Drops, AStaleOrForeignDragIsDroppedAsPlainText) {
    RichTextController otherController;
    RichTextView other(otherController);
    otherController.load(TipTapDoc::fromJSONText(formatted));
    const std::string plainBoldAtEnd = R"({"type":"doc","content":[{"type":"paragraph","content":[
        {"type":"text","marks":[{"type":"bold"}],"text":"Bold"},
        {"type":"text","text":" plain "},
        {"type":"text","marks":[{"type":"italic"}],"text":"it"},
        {"type":"text","text":" "},
        {"type":"text","marks":[{"type":"link","attrs":{"href":"https://x.example"}}],"text":"site"},
        {"type":"text","text":" endBold"}]}]})";

    load(formatted);
    QTextCursor otherSelection = other.textCursor();
    otherSelection.setPosition(4, QTextCursor::KeepAnchor);
    other.setTextCursor(otherSelection);
    dropAt(draggedSelection(other), 22, Qt::MoveAction);
    expectDocument(plainBoldAtEnd);

    load(formatted);
    selectRange(0, 4);
    const QMimeData& stale = draggedSelection(*view);
    controller.perform(RichAction::markAction(RichMark::italic));
    controller.perform(RichAction::markAction(RichMark::italic));
    selectRange(0, 4);
    dropAt(stale, 22, Qt::MoveAction);
    expectDocument(plainBoldAtEnd);
    expectInStep();
}

}  // namespace
