/*
 * Draws one thought as a focusable card and turns clicks, keys, menu choices and accessibility
 * actions into changes of the model. What it shows comes entirely from facts_, which setFacts()
 * replaces whole, so a list can give the same widget another note. Selecting only tells the model;
 * the card looks selected once new facts say so. Pin and archive work exists as static functions
 * too, so a menu can finish its job without the card.
 */
#include "Vevu/screens/window/ThoughtCard.hpp"

#include <QAccessibleActionInterface>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "Vevu/shell/windows/VevuWindows.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/PlainText.hpp"
#include "kit/Shapes.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/ThoughtCardContent.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

// Both the menu text and the name of the accessibility action, which performAccessibleAction()
// compares against.
const QString openInNewWindow = QStringLiteral("Open in New Window");

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A scope of a kind not listed leads to the stream. The archive needs no id.
WindowSection sectionOf(const StreamScope& scope) {
    switch (scope.kind) {
        case StreamScope::Kind::brain: return WindowSection::of(WindowSection::Kind::brain, scope.id);
        case StreamScope::Kind::tag: return WindowSection::of(WindowSection::Kind::tag, scope.id);
        case StreamScope::Kind::person: return WindowSection::of(WindowSection::Kind::person, scope.id);
        case StreamScope::Kind::archived: return WindowSection::of(WindowSection::Kind::archived);
    }
    return WindowSection::of(WindowSection::Kind::stream);
}

}  // namespace

ThoughtCard::ThoughtCard(AppModel& model, ThoughtCardFacts facts, CardClock clock, QWidget* parent)
    : QWidget(parent), model_(model), facts_(std::move(facts)), clock_(std::move(clock)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);
    content_ = new ThoughtCardContent(contentValues(), clock_, this);
    reason_ =
        new SymbolLabel(QString(), QStringLiteral("magnifyingglass"), TextStyle::footnote, ColorRole::accentText, this);
    // The card speaks for both children through spokenLabel(), so leaving them exposed would have
    // the text read twice.
    hideFromAccessibility(*content_);
    hideFromAccessibility(*reason_);
    layout->addWidget(content_);
    layout->addWidget(reason_);
    // The content has its values already, but the reason line and its visibility are set only in
    // setFacts(). The argument is taken by value, so passing the member itself moves from a copy.
    setFacts(facts_);
}

// Everything that depends on the note is set again here, including clearing an old reason, because
// a reused card would otherwise keep parts of the note before.
void ThoughtCard::setFacts(ThoughtCardFacts facts) {
    facts_ = std::move(facts);
    content_->setValues(contentValues());
    reason_->textLabel().setText(facts_.reason ? fromUtf8(*facts_.reason) : QString());
    reason_->setVisible(facts_.reason.has_value());
    update();
    announceNameChange(*this);
}

// The open callback holds this, which works because the content is the card's child and is
// destroyed with it.
ThoughtCardValues ThoughtCard::contentValues() {
    ThoughtCardValues values{.note = facts_.note, .pinned = facts_.pinned};
    values.brain = facts_.shownBrain;
    values.tags = facts_.tags;
    values.people = facts_.people;
    values.files = facts_.files;
    values.highlight = facts_.highlight;
    values.todos = facts_.todos;
    // Chips of a shared brain's note lead nowhere in this window.
    if (!facts_.shared()) values.open = [this](const StreamScope& scope) { openScope(scope); };
    return values;
}

void ThoughtCard::select() { model_.setWindowNoteId(facts_.note.id); }

void ThoughtCard::openInOwnWindow() { openThoughtWindow(facts_.note.id); }

void ThoughtCard::openThoughtWindow(const std::string& noteId) {
    // Does nothing when there is no window manager object to ask.
    if (VevuWindows* windows = VevuWindows::shared.data()) windows->openThought(noteId);
}

void ThoughtCard::openScope(const StreamScope& scope) { model_.setWindowSection(sectionOf(scope)); }

void ThoughtCard::togglePin() { togglePin(model_, facts_.note.id); }

void ThoughtCard::archive() { archive(model_, facts_.note.id); }

void ThoughtCard::unarchive() { unarchive(model_, facts_.note.id); }

// Returns at once, while the change runs on the model's runtime. Needs no card, so it may be
// called after the card is gone.
void ThoughtCard::togglePin(AppModel& model, const std::string& noteId) {
    async::spawn(model.runtime(), model.togglePin(noteId));
}

// The selection is cleared only if it is this note, so archiving another card from its menu leaves
// the open note alone.
void ThoughtCard::archive(AppModel& model, const std::string& noteId) {
    // The detail pane closes before the archive is written.
    if (model.windowNoteId.get() == noteId) model.setWindowNoteId(std::nullopt);
    async::spawn(model.runtime(), model.setNoteArchived(noteId, true));
}

void ThoughtCard::unarchive(AppModel& model, const std::string& noteId) {
    async::spawn(model.runtime(), model.setNoteArchived(noteId, false));
}

QMenu* ThoughtCard::makeContextMenu(QWidget* parent) {
    // The menu acts on the note the card shows now: a list that gives this
    // card another note while the menu is open must not redirect it.
    auto* menu = new QMenu(parent);
    // The actions capture the model and a copy of the id, never this, and have the menu as their
    // context, so they end with the menu.
    AppModel& model = model_;
    const std::string id = facts_.note.id;
    menu->addAction(mnemonicSafe(openInNewWindow), menu, [id] { openThoughtWindow(id); });
    // A shared note, or a card whose facts offer no note actions, gets the window entry alone. An
    // archived note adds Unarchive, and the others add Pin or Unpin and Archive.
    if (facts_.shared() || !facts_.offersNoteActions) return menu;
    if (facts_.archived()) {
        menu->addAction(QStringLiteral("Unarchive"), menu, [&model, id] { unarchive(model, id); });
        return menu;
    }
    menu->addAction(facts_.pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"), menu,
                    [&model, id] { togglePin(model, id); });
    menu->addAction(QStringLiteral("Archive"), menu, [&model, id] { archive(model, id); });
    return menu;
}

QString ThoughtCard::spokenLabel() const {
    QString label = fromUtf8(ThoughtCardText::accessibilityText(facts_.note, facts_.pinned, facts_.brain, facts_.tags,
                                                                facts_.people, facts_.files, facts_.todos, clock_()));
    if (facts_.reason) label += QStringLiteral(", ") + fromUtf8(*facts_.reason);
    return label;
}

// The names built here are the only link to performAccessibleAction(), which compares the same
// strings, so wording must change in both places together.
AccessibleFacts ThoughtCard::accessibleFacts() const {
    AccessibleFacts facts{
        .role = QAccessible::Button, .name = spokenLabel(), .selectable = true, .selected = facts_.selected};
    facts.actions << QAccessibleActionInterface::pressAction() << openInNewWindow;
    if (facts_.shared()) {
        // Inside a shared section the action would lead to where the user is already, so it is
        // left out.
        if (model_.windowSection->kind != WindowSection::Kind::shared) {
            facts.actions << QStringLiteral("Show brain ") + fromUtf8(facts_.sharedBrainName);
        }
        return facts;
    }
    if (facts_.brain) facts.actions << QStringLiteral("Show brain ") + fromUtf8(facts_.brain->name);
    for (const Tag& tag : facts_.tags) facts.actions << QStringLiteral("Show tag ") + fromUtf8(tag.name);
    for (const CardPerson& person : facts_.people) facts.actions << QStringLiteral("Show ") + fromUtf8(person.name);
    return facts;
}

void ThoughtCard::performAccessibleAction(const QString& name) {
    if (name == QAccessibleActionInterface::pressAction()) {
        select();
        return;
    }
    if (name == openInNewWindow) {
        openInOwnWindow();
        return;
    }
    using Kind = WindowSection::Kind;
    // Past the two common actions a shared note offers only its brain, so the name needs no
    // further check.
    if (facts_.shared()) {
        model_.setWindowSection(WindowSection::of(Kind::shared, *facts_.sharedBrainId));
        return;
    }
    if (facts_.brain && name == QStringLiteral("Show brain ") + fromUtf8(facts_.brain->name)) {
        model_.setWindowSection(WindowSection::of(Kind::brain, facts_.brain->id));
        return;
    }
    // Names are matched in the order brain, tags, people, and the first match wins. A name that
    // matches nothing, for instance from facts since replaced, has no effect.
    for (const Tag& tag : facts_.tags) {
        if (name == QStringLiteral("Show tag ") + fromUtf8(tag.name)) {
            model_.setWindowSection(WindowSection::of(Kind::tag, tag.id));
            return;
        }
    }
    for (const CardPerson& person : facts_.people) {
        if (name == QStringLiteral("Show ") + fromUtf8(person.name)) {
            model_.setWindowSection(WindowSection::of(Kind::person, person.id));
            return;
        }
    }
}

void ThoughtCard::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    const QPainterPath shape = roundedShape(frame, VevuMetrics::cardRadius);
    painter.fillPath(shape, roleColor(ColorRole::surface, *this));
    if (facts_.selected) {
        // The accent is laid over the surface at 8 percent, so the card stays opaque and is only
        // tinted.
        painter.fillPath(shape, withOpacity(roleColor(ColorRole::accent, *this), 0.08));
        strokeBorder(painter, frame, VevuMetrics::cardRadius, 1.5,
                     withOpacity(roleColor(ColorRole::accent, *this), 0.7));
    } else {
        strokeBorder(painter, frame, VevuMetrics::cardRadius, 1,
                     withOpacity(roleColor(ColorRole::primary, *this), 0.08));
    }
    // Focus and selection are separate and can show together. The ring sits one pixel inside the
    // border, and its radius is one less so that the corners run parallel.
    if (hasFocus()) {
        strokeBorder(painter, frame.adjusted(1, 1, -1, -1), VevuMetrics::cardRadius - 1, VevuMetrics::focusRingWidth,
                     palette().color(QPalette::Highlight));
    }
}

void ThoughtCard::mousePressEvent(QMouseEvent* event) {
    // Other buttons don't select, so opening the menu with a right click leaves the current note
    // open.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    select();
    event->accept();
}

void ThoughtCard::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The first click selected already; a double click that arrives alone
    // (synthesised, or after a press went elsewhere) selects too.
    select();
    openInOwnWindow();
    event->accept();
}

void ThoughtCard::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeContextMenu(this);
    // popup() returns while the menu is still open, so the menu deletes itself on closing. As a
    // child of the card it also goes if the card is destroyed first.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void ThoughtCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            select();
            event->accept();
            return;
        // QWidget ignores keys it doesn't use, which lets them travel on to the parent widgets.
        default: QWidget::keyPressEvent(event);
    }
}

}  // namespace vevu
