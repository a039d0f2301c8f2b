// An editor on the offscreen screen: a controller, its shown view, and what
// it reported through onEdit.
#pragma once

#include <QTextCursor>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "catalog/MentionCatalogTypes.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "model/TipTapDoc.hpp"
#include "richtext/AttributeKey.hpp"
#include "richtext/AttributedToDoc.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

namespace vevu::fixtures {

// A person the mention tests offer.
inline const MentionChoice ann{"p1", "Ann Lee", "ann-lee"};

class EditorFixture : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        controller.onEdit = [this](const RichEditedDocument& edited) { edits.push_back(edited.document()); };
        view = std::make_unique<RichTextView>(controller);
        view->resize(400, 300);
        ASSERT_TRUE(showAndWait(*view));
    }

    void load(const std::string& json) { controller.load(TipTapDoc::fromJSONText(json)); }

    // A document of plain paragraphs.
    [[nodiscard]] static std::string paragraphs(std::initializer_list<const char*> texts) {
        std::string json = R"({"type":"doc","content":[)";
        bool first = true;
        for (const char* text : texts) {
            json += first ? "" : ",";
            first = false;
            json += std::string(text).empty()
                        ? std::string(R"({"type":"paragraph"})")
                        : R"({"type":"paragraph","content":[{"type":"text","text":")" + std::string(text) + "\"}]}";
        }
        return json + "]}";
    }

    // What a click or a drag would do: the view's cursor set directly.
    void selectRange(int anchor, int length) {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(anchor + length, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
    }
    void placeCaret(int position) { selectRange(position, 0); }

    [[nodiscard]] const std::u16string& text() const { return controller.text().string(); }
    [[nodiscard]] std::string blockOf(std::size_t position) const {
        const std::string* block = controller.text().stringAttribute(AttributeKey::vevuBlock, position);
        return block ? *block : std::string();
    }

    // The mirror shows the text, the last report is its document, and the
    // selection is in range and shown.
    void expectInStep() const {
        EXPECT_EQ(view->mirror().characters({0, view->mirror().length()}), text());
        if (!edits.empty()) {
            EXPECT_EQ(edits.back(), RichTextModel::doc(controller.text()));
        }
        const TextRange selection = controller.selection();
        EXPECT_LE(selection.end(), text().size());
        EXPECT_EQ(view->selectedRange(), selection);
    }

    RichTextController controller;
    std::unique_ptr<RichTextView> view;
    std::vector<TipTapDoc> edits;
};

}  // namespace vevu::fixtures
