#include "editor/RichUndoHistory.hpp"

#include <QUndoCommand>

#include <memory>
#include <utility>
#include <vector>

namespace vevu {

namespace {

// What a text costs to keep: its units and, roughly, its runs.
constexpr std::size_t bytesPerRun = 64;

[[nodiscard]] std::size_t costOf(const AttributedText& text) {
    return text.length() * sizeof(char16_t) + text.runs().size() * bytesPerRun;
}

}  // namespace

// One change the history can take back and bring again.
class RichUndoHistory::Change {
public:
    virtual ~Change() = default;
    // Takes the change back (`forward` false) or brings it again, and gives
    // the selection to show: `selection` is the one shown now.
    virtual TextRange apply(AttributedText& text, bool forward, TextRange selection) = 0;
    [[nodiscard]] virtual std::size_t bytes() const = 0;
    // Folds `next`, made just after this one, into it; false when they do
    // not follow each other.
    virtual bool absorb(const Change& /*next*/) { return false; }
};

namespace {

class TypedChange final : public RichUndoHistory::Change {
public:
    TypedChange(std::size_t location, AttributedText removed, AttributedText inserted, TextRange before,
                TextRange after)
        : location_(location),
          removed_(std::move(removed)),
          inserted_(std::move(inserted)),
          before_(before),
          after_(after) {}

    TextRange apply(AttributedText& text, bool forward, TextRange /*selection*/) override {
        if (forward) {
            text.replace({location_, removed_.length()}, inserted_);
            return after_;
        }
        text.replace({location_, inserted_.length()}, removed_);
        return before_;
    }

    [[nodiscard]] std::size_t bytes() const override { return costOf(removed_) + costOf(inserted_); }

    // Typing on at the end of what was typed, or deleting on backwards or
    // forwards from where the last deletion was.
    bool absorb(const Change& next) override {
        const auto* typed = dynamic_cast<const TypedChange*>(&next);
        if (!typed) return false;
        const bool inserting = removed_.empty() && typed->removed_.empty();
        const bool deleting = inserted_.empty() && typed->inserted_.empty();
        if (inserting && typed->location_ == location_ + inserted_.length()) {
            inserted_.append(typed->inserted_);
        } else if (deleting && typed->location_ + typed->removed_.length() == location_) {
            AttributedText removed = typed->removed_;
            removed.append(removed_);
            removed_ = std::move(removed);
            location_ = typed->location_;
        } else if (deleting && typed->location_ == location_) {
            removed_.append(typed->removed_);
        } else {
            return false;
        }
        after_ = typed->after_;
        return true;
    }

private:
    std::size_t location_;
    AttributedText removed_;
    AttributedText inserted_;
    TextRange before_;
    TextRange after_;
};

// A stretch of the text and what stands there on the other side of the
// step, with the selection shown there.
class StretchChange final : public RichUndoHistory::Change {
public:
    StretchChange(TextRange stretch, AttributedText other, TextRange selection)
        : stretch_(stretch), other_(std::move(other)), selection_(selection) {}

    TextRange apply(AttributedText& text, bool /*forward*/, TextRange selection) override {
        AttributedText shown = text.substring(stretch_);
        text.replace(stretch_, other_);
        stretch_.length = other_.length();
        other_ = std::move(shown);
        return std::exchange(selection_, selection);
    }

    [[nodiscard]] std::size_t bytes() const override { return costOf(other_); }

private:
    TextRange stretch_;
    AttributedText other_;
    TextRange selection_;
};

// The stack's command over a shared change, so that a trimmed history can
// take its newer steps over without copying them.
class Step final : public QUndoCommand {
public:
    Step(std::shared_ptr<RichUndoHistory::Change> change, AttributedText& text, TextRange& selection, bool joinsTyping)
        : change_(std::move(change)), text_(text), selection_(selection), joinsTyping_(joinsTyping) {}

    // The stack runs a pushed command; the change is already in the text.
    void redo() override {
        if (std::exchange(pushed_, false)) return;
        selection_ = change_->apply(text_, true, selection_);
    }
    void undo() override { selection_ = change_->apply(text_, false, selection_); }

    [[nodiscard]] int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const Step*>(other);
        return next->joinsTyping_ && change_->absorb(*next->change_);
    }

    [[nodiscard]] const std::shared_ptr<RichUndoHistory::Change>& change() const { return change_; }
    // The bytes of the steps under this one while they are done; a step
    // merged into this one changes only its own.
    [[nodiscard]] std::size_t bytesBelow() const { return below_; }
    void setBytesBelow(std::size_t bytes) { below_ = bytes; }

private:
    std::shared_ptr<RichUndoHistory::Change> change_;
    std::size_t below_ = 0;
    AttributedText& text_;
    TextRange& selection_;
    bool joinsTyping_;
    bool pushed_ = true;
};

}  // namespace

RichUndoHistory::RichUndoHistory(AttributedText& text, std::size_t byteLimit, QObject* parent)
    : QObject(parent), text_(text), byteLimit_(byteLimit) {
    connect(&stack_, &QUndoStack::canUndoChanged, this, &RichUndoHistory::canUndoChanged);
    connect(&stack_, &QUndoStack::canRedoChanged, this, &RichUndoHistory::canRedoChanged);
}

RichUndoHistory::~RichUndoHistory() = default;

void RichUndoHistory::recordTyping(std::size_t location, const AttributedText& removed, const AttributedText& inserted,
                                   TextRange selectionBefore, TextRange selectionAfter) {
    push(std::make_shared<TypedChange>(location, removed, inserted, selectionBefore, selectionAfter), typingOpen_);
    typingOpen_ = true;
}

void RichUndoHistory::recordChange(TextRange changed, AttributedText before, TextRange selectionBefore) {
    push(std::make_shared<StretchChange>(changed, std::move(before), selectionBefore), false);
    typingOpen_ = false;
}

void RichUndoHistory::clear() {
    stack_.clear();
    typingOpen_ = false;
}

std::optional<TextRange> RichUndoHistory::undo(TextRange selection) { return step(false, selection); }

std::optional<TextRange> RichUndoHistory::redo(TextRange selection) { return step(true, selection); }

std::optional<TextRange> RichUndoHistory::step(bool forward, TextRange selection) {
    typingOpen_ = false;
    if (!(forward ? stack_.canRedo() : stack_.canUndo())) return std::nullopt;
    selection_ = selection;
    if (forward) {
        stack_.redo();
    } else {
        stack_.undo();
    }
    return selection_;
}

std::size_t RichUndoHistory::bytes() const {
    std::size_t total = 0;
    for (int i = 0; i < stack_.count(); ++i) total += static_cast<const Step*>(stack_.command(i))->change()->bytes();
    return total;
}

// The steps a push leaves under a new one are those done now, and are
// done for as long as it stands, so what they hold is counted once, when it
// is pushed.
std::size_t RichUndoHistory::doneBytes() const {
    const int done = stack_.index();
    if (done == 0) return 0;
    const auto* top = static_cast<const Step*>(stack_.command(done - 1));
    return top->bytesBelow() + top->change()->bytes();
}

void RichUndoHistory::push(std::shared_ptr<Change> change, bool joinsTyping) {
    auto* step = new Step(std::move(change), text_, selection_, joinsTyping);
    step->setBytesBelow(doneBytes());
    stack_.push(step);
    keepWithinLimit();
}

// A push leaves nothing to redo, so every step is done: the newest that fit
// the limit (at least the newest one) are pushed again onto an empty stack.
// Within the limit, which is what typing mostly finds, that costs the newest
// step alone.
void RichUndoHistory::keepWithinLimit() {
    if (doneBytes() <= byteLimit_) return;
    std::size_t total = 0;
    int first = stack_.count();
    while (first > 0) {
        const std::size_t cost = static_cast<const Step*>(stack_.command(first - 1))->change()->bytes();
        if (total + cost > byteLimit_ && first < stack_.count()) break;
        total += cost;
        --first;
    }
    if (first == 0) return;
    std::vector<std::shared_ptr<Change>> kept;
    for (int i = first; i < stack_.count(); ++i) kept.push_back(static_cast<const Step*>(stack_.command(i))->change());
    stack_.clear();
    for (std::shared_ptr<Change>& change : kept) {
        auto* step = new Step(std::move(change), text_, selection_, false);
        step->setBytesBelow(doneBytes());
        stack_.push(step);
    }
    typingOpen_ = false;
}

}  // namespace vevu
