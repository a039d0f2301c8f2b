#include "Vevu/screens/todos/editor/TodoSourceThought.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuCard.hpp"

namespace vevu {

namespace {

constexpr int sourceCardPadding = 14;
constexpr int sourceIconSpacing = 10;
constexpr int sourceTextSpacing = 2;

// A borderless button laid out of child widgets, which leave the clicks to
// it; it draws only the focus ring.
class SourceThoughtButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

    // The size comes from the child layout, since the button has no text or icon of its own to
    // measure.
    [[nodiscard]] QSize sizeHint() const override { return layout() != nullptr ? layout()->sizeHint() : QSize(); }
    [[nodiscard]] QSize minimumSizeHint() const override {
        return layout() != nullptr ? layout()->minimumSize() : QSize();
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        if (!hasFocus()) return;
        QStylePainter painter(this);
        QStyleOptionFocusRect ring;
        ring.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, ring);
    }
};

}  // namespace

TodoSourceThought::TodoSourceThought(std::function<void(const std::string& noteId)> open, QWidget* parent)
    : QWidget(parent),
      open_(std::move(open)),
      button_(new SourceThoughtButton),
      title_(new TextLabel(QString(), TextStyle::body, ColorRole::primary)) {
    title_->setLineLimit(titleLines);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(sourceTextSpacing);
    texts->addWidget(new TextLabel(caption, TextStyle::footnote, ColorRole::secondary));
    texts->addWidget(title_);
    // The layout has the button as its parent, so the icon and labels added to it become the
    // button's children and are deleted with it.
    auto* row = new QHBoxLayout(button_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(sourceIconSpacing);
    row->addWidget(new SymbolView(QStringLiteral("text.quote"), TextStyle::body, ColorRole::accent), 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    button_->setFocusPolicy(Qt::StrongFocus);
    button_->setCursor(Qt::PointingHandCursor);
    connect(button_, &QAbstractButton::clicked, this, [this] {
        if (noteId_ && open_) open_(*noteId_);
    });

    auto* card = new VevuCard(sourceCardPadding);
    card->setContent(button_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(card);
}

void TodoSourceThought::showTodo(const Todo& todo, const std::vector<Note>& notes) {
    const auto note =
        todo.noteId ? std::find_if(notes.begin(), notes.end(), [&](const Note& one) { return one.id == *todo.noteId; })
                    : notes.end();
    if (note == notes.end()) {
        noteId_.reset();
        setVisible(false);
        return;
    }
    noteId_ = note->id;
    const QString title = QString::fromStdString(note->title);
    title_->setText(title);
    // The button has no text to be read out, so the name is set here: a note titled Trip gives
    // "From a thought: Trip".
    button_->setAccessibleName(caption + QStringLiteral(": ") + title);
    setVisible(true);
}

}  // namespace vevu
