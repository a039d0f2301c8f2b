#include "Vevu/screens/thought/BodyMentionMenu.hpp"

#include <QAccessible>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <utility>
#include <vector>

#include "Vevu/composer/MentionMenu.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "kit/Utf8Text.hpp"

namespace vevu {

BodyMentionMenu::BodyMentionMenu(AppModel& model, RichTextView& body, Unmatched unmatched)
    : QWidget(body.viewport()), body_(&body), unmatched_(std::move(unmatched)), list_(new MentionMenu(model, this)) {
    setFocusPolicy(Qt::NoFocus);
    // Over the body's text the pointer is a beam; over the list, an arrow.
    setCursor(Qt::ArrowCursor);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(list_);
    hide();

    if (RichTextController* followed = body.controller()) {
        for (auto change : {&RichTextController::isFocusedChanged, &RichTextController::mentionTokenChanged,
                            &RichTextController::mentionSelectionChanged, &RichTextController::mentionCaretChanged,
                            &RichTextController::revisionChanged}) {
            connect(followed, change, this, [this] { follow(); });
        }
    }
    // The body's scroll moves its viewport's children along with the text;
    // the list goes back beside the caret, inside the viewport.
    connect(body.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
    connect(body.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
    body.viewport()->installEventFilter(this);
    showChoices();
}

BodyMentionMenu::~BodyMentionMenu() = default;

std::string BodyMentionMenu::unmatchedCopy(const ComposerToken& token, const Unmatched& unmatched) {
    if (token.query.empty() || !unmatched) return std::string(typeANameText);
    return unmatched(token);
}

std::string BodyMentionMenu::staysAsTypedText(const ComposerToken& token) {
    return "No match. " + std::string(rawValue(token.kind)) + token.query + " stays as typed.";
}

RichTextController* BodyMentionMenu::controller() const { return body_.isNull() ? nullptr : body_->controller(); }

bool BodyMentionMenu::shows() const {
    const RichTextController* followed = controller();
    return followed != nullptr && followed->isFocused() && followed->mentionToken().has_value() &&
           followed->mentionCaret() != QRectF();
}

void BodyMentionMenu::follow() {
    // A hidden list is left as it was: the body may be on its way out (a
    // window closing takes the focus), and nothing is made for it then.
    if (!shows()) {
        place();
        return;
    }
    // One keystroke changes the text, the token and the caret one after the
    // other: the choices are asked for once, when the pass is over.
    if (choicesQueued_) return;
    choicesQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            choicesQueued_ = false;
            showChoices();
        },
        Qt::QueuedConnection);
}

void BodyMentionMenu::showChoices() {
    if (!shows()) {
        place();
        return;
    }
    RichTextController* followed = controller();
    const std::optional<ComposerToken> token = followed->mentionToken();
    MentionMenu::Values values;
    values.choices = followed->currentMentionChoices();
    values.token = token;
    values.selection = followed->mentionSelection();
    values.onPick = [picker = QPointer<RichTextController>(followed)](const MentionChoice& choice) {
        if (!picker.isNull()) picker->insertMention(choice);
    };
    values.unmatchedCopy = [unmatched = unmatched_](const ComposerToken& typed) {
        return unmatchedCopy(typed, unmatched);
    };
    QString highlighted;
    if (values.selection >= 0 && static_cast<std::size_t>(values.selection) < values.choices.size()) {
        highlighted = toQString(values.choices[static_cast<std::size_t>(values.selection)].label);
    }
    list_->apply(std::move(values));
    place();
    if (highlighted != highlighted_) {
        highlighted_ = highlighted;
        QAccessibleValueChangeEvent changed(this, highlighted_);
        QAccessible::updateAccessibility(&changed);
    }
}

void BodyMentionMenu::place() {
    if (!shows()) {
        placement_.reset();
        hide();
        return;
    }
    // The caret as it stands now (scrolled), from the body's corner to its
    // viewport's.
    QWidget* viewport = body_->viewport();
    const QRectF caret = body_->caretRect().translated(-QPointF(viewport->pos()));
    placement_ = placeMentionMenu(QSizeF(viewport->size()), caret, list_->values().choices.size());
    setGeometry(placement_->frame.toAlignedRect());
    show();
    raise();
}

AccessibleFacts BodyMentionMenu::accessibleFacts() const {
    return {.role = QAccessible::List, .name = listName, .value = highlighted_};
}

bool BodyMentionMenu::eventFilter(QObject* watched, QEvent* event) {
    if (!body_.isNull() && watched == body_->viewport() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

// What reaches the list's own background stays there: a press passed on to
// the body would move its caret out of the mention.
void BodyMentionMenu::mousePressEvent(QMouseEvent* event) { event->accept(); }
void BodyMentionMenu::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void BodyMentionMenu::wheelEvent(QWheelEvent* event) { event->accept(); }

}  // namespace vevu
