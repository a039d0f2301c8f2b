#pragma once

// A readable notation for editor texts, so a test can state the text, its
// attributes and the selection before and after an operation in one line:
//
//   "[i:b]<m>•\t</>one|\n[p]two"
//
//  - "[enc]" sets vevuBlock for the characters that follow ("[]" none); the
//    renderer writes it at every paragraph start and wherever it changes;
//  - "<tokens>" ... "</>" gives a run of characters extra attributes: b i u s c
//    (the five marks), m (marker), t (table), att (attachment), a=URL (link),
//    oi=TEXT / ob=TEXT (opaque inline / block), o=TEXT (other marks);
//  - "|" is a caret, "«" and "»" the ends of a selection;
//  - "¤" is U+FFFC; every other character stands for itself ("\n" included).

#include <functional>
#include <string>
#include <string_view>

#include "richtext/AttributedText.hpp"
#include "richtext/TextRange.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace vevu::fixtures::editor {

struct EditorText {
    AttributedText text;
    TextRange selection;
};

EditorText parseEditorText(std::string_view notation);
std::string renderEditorText(const AttributedText& text, TextRange selection);
std::string renderEditorText(const AttributedText& text);

// What an editor operation left behind.
struct EditorOutcome {
    std::string text;  // rendered with the editor's selection
    bool result = false;
    bool changedCharacters = false;
    Attributes typing;
};

// Parses `before`, makes an editor over it whose typing attributes come from
// refreshTyping(false) (as after the view's last selection change) unless
// `typing` is given, runs `operation` and renders the outcome.
EditorOutcome runEditor(std::string_view before, const std::function<bool(RichEditor&)>& operation,
                        const Attributes* typing = nullptr);

// What the view does for one typed character: replace the selection by it
// with the typing attributes, normalize, then apply the input rules.
EditorOutcome typeInto(std::string_view before, std::string_view typed);

// The encoded block in `typing`, or "" without one.
std::string typingBlock(const Attributes& typing);

// Problems with the conventions normalize() restores (one block per
// paragraph, markers only at item starts, rules, code without marks);
// empty when there are none.
std::string conventionFaults(const AttributedText& text);

}  // namespace vevu::fixtures::editor
