// The undo history of one rich-text editor: typed changes, which coalesce
// while the user keeps typing, and the controller's own steps, each a copy
// of the stretch of text it changed. Both change the editor text in place.
// Undoing or redoing a controller step swaps what it holds with what the
// text shows there, so one copy serves both directions.
//
// The copies make a long stretch of editing costly, so the history keeps at
// most `byteLimit` bytes of them, dropping the oldest steps first; undo then
// stops at the oldest step kept.
#pragma once

#include <QObject>
#include <QUndoStack>

#include <cstddef>
#include <memory>
#include <optional>

#include "richtext/AttributedText.hpp"
#include "richtext/TextRange.hpp"

namespace vevu {

class RichUndoHistory : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t defaultByteLimit = std::size_t{64} << 20;

    explicit RichUndoHistory(AttributedText& text, std::size_t byteLimit = defaultByteLimit, QObject* parent = nullptr);
    ~RichUndoHistory() override;

    // A typed change, already in the text: `removed` at `location` became
    // `inserted`. It joins the typing step before it while typing goes on.
    void recordTyping(std::size_t location, const AttributedText& removed, const AttributedText& inserted,
                      TextRange selectionBefore, TextRange selectionAfter);
    // A change of the controller's, already in the text: `changed` held
    // `before`, and the selection was `selectionBefore`; the rest of the
    // text is as it was. Ends the typing step before it.
    void recordChange(TextRange changed, AttributedText before, TextRange selectionBefore);
    // The next typed change starts a step of its own.
    void endTyping() { typingOpen_ = false; }
    void clear();

    // Steps the text back or forward; the selection to show afterwards, or
    // nothing when there was no step. `selection` is the current one, kept
    // with the text a controller step takes back.
    [[nodiscard]] std::optional<TextRange> undo(TextRange selection);
    [[nodiscard]] std::optional<TextRange> redo(TextRange selection);

    [[nodiscard]] bool canUndo() const { return stack_.canUndo(); }
    [[nodiscard]] bool canRedo() const { return stack_.canRedo(); }
    [[nodiscard]] int count() const { return stack_.count(); }
    // The bytes the steps hold, as counted against the limit.
    [[nodiscard]] std::size_t bytes() const;

    class Change;

signals:
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);

private:
    [[nodiscard]] std::optional<TextRange> step(bool forward, TextRange selection);
    // What the steps done now hold.
    [[nodiscard]] std::size_t doneBytes() const;
    void push(std::shared_ptr<Change> change, bool joinsTyping);
    void keepWithinLimit();

    AttributedText& text_;
    std::size_t byteLimit_;
    QUndoStack stack_;
    bool typingOpen_ = false;
    // What the running step reads and leaves: the selection before and after.
    TextRange selection_;
};

}  // namespace vevu
