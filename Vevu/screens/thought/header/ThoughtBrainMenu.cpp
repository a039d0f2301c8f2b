/*
 * Draws a flat button with a brain's mark and name, and fills its menu with the brains the thought
 * can move to. State comes in through showThought(), which stores the ids, the name and the look;
 * sizeHint() and paintEvent() work from the same font, mark side and paddings and must change
 * together. Opening the menu runs fillPicker(), and a chosen row starts moveNote() as a task, so
 * the button itself changes only with a later showThought().
 */
#include "Vevu/screens/thought/header/ThoughtBrainMenu.hpp"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/thought/header/ThoughtHeaderFacts.hpp"
#include "kit/Colors.hpp"
#include "kit/PlainText.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/Utf8Text.hpp"
#include "kit/VevuMetrics.hpp"
#include "kit/WidgetAppearance.hpp"

namespace vevu {

namespace {

constexpr double brainMenuDisabledOpacity = 0.45;
constexpr double brainMenuPressedOpacity = 0.7;

}  // namespace

ThoughtBrainMenu::ThoughtBrainMenu(AppModel& model, QWidget* parent)
    : HeaderMenuButton(parent), model_(model), name_(QString::fromUtf8(inboxName)) {
    setFlat(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setPlainToolTip(*this, QString::fromUtf8(helpText));
    setAccessibleName(QStringLiteral("Brain: ") + name_);
    connect(&popupMenu(), &QMenu::aboutToShow, this, [this] { fillPicker(); });
}

void ThoughtBrainMenu::showThought(const std::string& noteId, const std::string& brainId,
                                   const std::optional<Brain>& brain) {
    noteId_ = noteId;
    brainId_ = brainId;
    const QString name = brain ? toQString(brain->name) : QString::fromUtf8(inboxName);
    const std::optional<BrainMarkLook> look = brain ? std::optional(BrainMarkLook::of(*brain)) : std::nullopt;
    // The width depends on the name and on whether there is a mark, not on which mark it is. Going
    // from one brain to another of the same name therefore needs a repaint but no new layout.
    const bool resized = name != name_ || look.has_value() != look_.has_value();
    name_ = name;
    look_ = look;
    setAccessibleName(QStringLiteral("Brain: ") + name_);
    if (resized) updateGeometry();
    update();
}

void ThoughtBrainMenu::fillPicker() {
    QMenu& menu = popupMenu();
    menu.clear();
    menu.addSection(QString::fromUtf8(pickerTitle));
    auto* rows = new QActionGroup(&menu);
    rows->setExclusive(true);
    // Each row keeps the thought's id and its brain's id as they are while the menu fills. If
    // showThought() switches to another thought with the menu open, a chosen row still moves the
    // thought the menu was opened for.
    for (const Brain& brain : thought_header::pickerBrains(model_.brains.get(), brainId_)) {
        QAction* row = menu.addAction(mnemonicSafe(toQString(brain.name)));
        row->setCheckable(true);
        row->setChecked(brain.id == brainId_);
        row->setData(toQString(brain.id));
        rows->addAction(row);
        // The user's choice only, and always: a row chosen again moves the
        // thought into the brain it is in, as asked.
        connect(row, &QAction::triggered, this, [this, noteId = noteId_, brainId = brain.id] {
            (void)async::spawn(model_.runtime(), model_.moveNote(noteId, brainId));
        });
    }
}

QFont ThoughtBrainMenu::nameFont() const {
    QFont font = textStyleFont(TextStyle::callout, this->font());
    font.setWeight(QFont::Medium);
    return font;
}

double ThoughtBrainMenu::markSide() const { return scaledToTextStyle(markSize, TextStyle::callout, font()); }

// With a name 40.2 wide and a mark side of 16, the content is 40.2 + 16 + 6 = 62.2, rounded up to
// 63, and the width is 63 + 2 * 6 = 75. Rounding up keeps the name from being elided at its own
// hint.
QSize ThoughtBrainMenu::sizeHint() const {
    const QFontMetricsF metrics(nameFont());
    double content = metrics.horizontalAdvance(name_);
    if (look_) content += markSide() + markSpacing;
    const double height = std::max(metrics.height(), markSide());
    return {static_cast<int>(std::ceil(content)) + 2 * horizontalPadding,
            static_cast<int>(std::ceil(height)) + 2 * verticalPadding};
}

void ThoughtBrainMenu::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled wins over pressed. An open menu counts as pressed, so the button stays dimmed after
    // the mouse is released.
    if (!isEnabled())
        painter.setOpacity(brainMenuDisabledOpacity);
    else if (isDown() || popupMenu().isVisible())
        painter.setOpacity(brainMenuPressedOpacity);
    qreal left = horizontalPadding;
    if (look_) {
        const double side = markSide();
        paintBrainMark(painter, QRectF(left, (height() - side) / 2, side, side), *look_, appearanceOf(*this));
        left += side + markSpacing;
    }
    const QFont font = nameFont();
    const QFontMetricsF metrics(font);
    // In a button narrower than its mark and paddings the width left would be negative; it is held
    // at 0.
    const QRectF text(left, 0, std::max<qreal>(0, width() - horizontalPadding - left), height());
    painter.setFont(font);
    painter.setPen(roleColor(ColorRole::primary, *this));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     metrics.elidedText(name_, Qt::ElideRight, text.width()));
    if (hasFocus()) {
        // The focus ring is drawn at full strength even when the content above was dimmed.
        painter.setOpacity(1);
        strokeBorder(painter, rect(), VevuMetrics::focusRingRadius, VevuMetrics::focusRingWidth,
                     palette().color(QPalette::Highlight));
    }
}

void ThoughtBrainMenu::changeEvent(QEvent* event) {
    // The name's font and the mark's side both come from the widget's font, so the old size hint
    // no longer holds.
    if (event->type() == QEvent::FontChange) updateGeometry();
    HeaderMenuButton::changeEvent(event);
}

}  // namespace vevu
