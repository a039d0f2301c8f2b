// The editor view's side of driving the engine, for tests that run long
// sessions of keys and commands: the state a view holds (text, selection,
// typing attributes) and what the view does itself with a key the engine
// leaves to it. The random-session test and the editing fuzz target share it,
// so both drive the engine exactly as the view does.
//
// A driver that keeps what each operation left unsettled, adding its own
// splices, has every repair pass look only around the changes, as the editor
// view does; one that does not has every repair pass walk the whole text.
// Given the same steps, both must end with the same text.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/Utf.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace vevu::fixtures::editor {

class EditorViewDriver {
protected:
    explicit EditorViewDriver(bool keepsUnsettled = false) : keepsUnsettled_(keepsUnsettled) {}

    // An engine over the view's state.
    [[nodiscard]] RichEditor makeEditor() {
        RichEditor editor(text_, selection_, typing_);
        if (keepsUnsettled_) editor.unsettled = unsettled_;
        return editor;
    }

    // Takes back what the engine left in the view's state.
    void keep(const RichEditor& editor) {
        selection_ = editor.selection;
        typing_ = editor.typing;
        unsettled_ = editor.unsettled;
        edited_ = editor.edited;
    }

    // Runs an engine command; when the engine declines it, the view's own
    // handling runs instead.
    template <typename Operation, typename Otherwise>
    void apply(Operation operation, Otherwise otherwise) {
        RichEditor editor = makeEditor();
        if (!operation(editor)) otherwise(editor);
        keep(editor);
    }

    template <typename Operation>
    void apply(Operation operation) {
        apply(operation, [](RichEditor&) {});
    }

    // What the view does with a key the engine leaves to it.
    void typeDefault(RichEditor& editor, std::u16string_view characters) {
        const TextRange at = editor.selection.clamped(text_.length());
        text_.replace(at, characters, editor.typing);
        editor.unsettled.replaced(at, characters.size());
        editor.edited.replaced(at, characters.size());
        editor.selection = {at.location + characters.size(), 0};
        editor.normalize();
        editor.refreshTyping(false);
    }

    void deleteBackward(RichEditor& editor) {
        TextRange at = editor.selection;
        if (at.empty()) {
            if (at.location == 0) return;
            at = {at.location - 1, 1};
        }
        at = at.clamped(text_.length());
        text_.erase(at);
        editor.unsettled.replaced(at, 0);
        editor.edited.replaced(at, 0);
        editor.selection = {at.location, 0};
        editor.normalize();
        editor.refreshTyping(false);
    }

    void pressReturn() {
        apply([](RichEditor& e) { return e.handleReturn(); }, [this](RichEditor& e) { typeDefault(e, u"\n"); });
    }

    void pressBackspace() {
        apply([](RichEditor& e) { return e.handleBackspace(); }, [this](RichEditor& e) { deleteBackward(e); });
    }

    // One typed character: inserted, repaired, then offered to the input rules.
    void typeKey(char16_t key) {
        const std::u16string typed(1, key);
        RichEditor editor = makeEditor();
        const TextRange at = editor.selection.clamped(text_.length());
        text_.replace(at, typed, editor.typing);
        editor.unsettled.replaced(at, typed.size());
        editor.edited.replaced(at, typed.size());
        editor.selection = {at.location + 1, 0};
        editor.normalize();
        (void)editor.applyInputRules(text::toUtf8(typed));
        keep(editor);
    }

    AttributedText text_;
    TextRange selection_;
    Attributes typing_;
    Unsettled unsettled_ = Unsettled::everything();
    // What the last operation changed, its own splices included.
    Unsettled edited_ = Unsettled::nothing();

private:
    bool keepsUnsettled_;
};

}  // namespace vevu::fixtures::editor
