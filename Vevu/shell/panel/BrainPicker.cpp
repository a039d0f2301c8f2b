/*
 * Draws the bordered button that names the brain new captures go to, and fills its menu. Three
 * observed model values lead to showCaptureBrain, which keeps the name and mark that sizeHint and
 * paintEvent work from, so measuring and painting do not ask the model. The menu works the other
 * way: picking a brain only writes its id to the model, and the button follows once that change is
 * observed.
 */
#include "Vevu/shell/panel/BrainPicker.hpp"

#include <QAction>
#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "kit/Colors.hpp"
#include "kit/PlainText.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuMetrics.hpp"
#include "kit/WidgetAppearance.hpp"
#include "planning/StreamFeed.hpp"

namespace vevu {

namespace {

constexpr double pickerFillOpacity = 0.07;
constexpr double pickerLineOpacity = 0.14;
constexpr double pickerPressedOpacity = 0.75;

}  // namespace

BrainPicker::BrainPicker(AppModel& model, QWidget* parent)
    : QPushButton(parent), model_(model), menu_(new QMenu(this)) {
    setPlainToolTip(*this, QString::fromUtf8(helpText));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, [this] { refreshMenu(); });

    // Fills the name and mark before the first size hint or paint, without counting on an
    // observation to report the starting values.
    showCaptureBrain();
    const auto follow = [this](const auto&) { showCaptureBrain(); };
    observations_.push_back(observeOnMain<std::vector<Brain>>(*this, model_.brains, follow));
    observations_.push_back(observeOnMain<std::optional<std::string>>(*this, model_.captureBrainId, follow));
    // The settings' default and inbox brains decide when none is chosen.
    observations_.push_back(observeOnMain<VaultSnapshot>(*this, model_.remoteSnapshot, follow));
}

BrainPicker::~BrainPicker() = default;

void BrainPicker::showCaptureBrain() {
    const std::optional<Brain> brain = model_.captureBrain();
    const QString name = brain ? QString::fromStdString(brain->name) : QString();
    const std::optional<BrainMarkLook> look = brain ? std::optional(BrainMarkLook::of(*brain)) : std::nullopt;
    setAccessibleName(QStringLiteral("Brain for new vevus, ") + (brain ? name : QStringLiteral("none")));
    // Only the name and the presence of a mark change the width, so a new look under the same name
    // just repaints. Presence is compared too because a brain with an empty name would otherwise
    // look the same as no brain.
    const bool resized = name != name_ || look.has_value() != look_.has_value();
    name_ = name;
    look_ = look;
    if (resized) updateGeometry();
    update();
}

void BrainPicker::refreshMenu() {
    menu_->clear();
    const std::optional<Brain> current = model_.captureBrain();
    const std::optional<std::string> currentId = current ? std::optional(current->id) : std::nullopt;
    for (const Brain& brain : StreamFeed::pickerBrains(model_.brains.get(), currentId)) {
        // A plain "&" in a brain's name would be taken by the menu as a shortcut marker.
        QAction* item = menu_->addAction(mnemonicSafe(QString::fromStdString(brain.name)));
        item->setCheckable(true);
        item->setChecked(currentId && brain.id == *currentId);
        item->setData(QString::fromStdString(brain.id));
        // The id is copied into the handler because the click comes after the loop's reference has
        // ended.
        connect(item, &QAction::triggered, this, [this, id = brain.id] { model_.setCaptureBrainId(id); });
    }
}

QFont BrainPicker::nameFont() const {
    QFont font = textStyleFont(TextStyle::callout, this->font());
    font.setWeight(QFont::Medium);
    return font;
}

double BrainPicker::markSide() const { return scaledToTextStyle(markSize, TextStyle::callout, font()); }

// Widths are rounded up before the padding is added: a 16 wide mark and a 40.3 wide name give 16 +
// 6 + 40.3 = 62.3, so 63 + 16 = 79. With no brain only the 16 of padding is left, while the height
// still allows for a line of text.
QSize BrainPicker::sizeHint() const {
    const QFontMetricsF metrics(nameFont());
    double content = 0;
    if (look_) content = markSide() + markSpacing + metrics.horizontalAdvance(name_);
    const double height = std::max(metrics.height(), markSide());
    return {static_cast<int>(std::ceil(content)) + 2 * horizontalPadding,
            static_cast<int>(std::ceil(height)) + 2 * verticalPadding};
}

void BrainPicker::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The menu's visibility counts as well, so the button stays dimmed for as long as its menu is
    // open.
    if (isDown() || menu_->isVisible()) painter.setOpacity(pickerPressedOpacity);
    const QRectF area = QRectF(rect());
    const QColor primary = roleColor(ColorRole::primary, *this);
    painter.fillPath(roundedShape(area, cornerRadius), withOpacity(primary, pickerFillOpacity));
    strokeBorder(painter, area, cornerRadius, 1, withOpacity(primary, pickerLineOpacity));
    if (look_) {
        const double side = markSide();
        const QRectF square(horizontalPadding, (height() - side) / 2, side, side);
        paintBrainMark(painter, square, *look_, appearanceOf(*this));
        const QFont font = nameFont();
        const QFontMetricsF metrics(font);
        const qreal left = square.right() + markSpacing;
        // At the hinted width of 79 with a 16 wide mark, left is 8 + 16 + 6 = 30 and the text gets
        // 79 - 8 - 30 = 41, enough for a 40.3 wide name. A narrower button elides the name, and
        // the floor of zero keeps the width from going negative.
        const QRectF text(left, 0, std::max<qreal>(0, width() - horizontalPadding - left), height());
        painter.setFont(font);
        painter.setPen(roleColor(ColorRole::primary, *this));
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         metrics.elidedText(name_, Qt::ElideRight, text.width()));
    }
    if (hasFocus()) {
        painter.setOpacity(1);
        strokeBorder(painter, rect(), VevuMetrics::focusRingRadius, VevuMetrics::focusRingWidth,
                     palette().color(QPalette::Highlight));
    }
}

void BrainPicker::changeEvent(QEvent* event) {
    // Both the name's metrics and the mark's side derive from the font, so the layout has to ask
    // for the size again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QPushButton::changeEvent(event);
}

}  // namespace vevu
