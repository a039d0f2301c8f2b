#include "Vevu/shell/account/PanelField.hpp"

#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QPainter>
#include <QPalette>

#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

namespace {

// Paints the field's shape under the text the line edit draws, at each of
// its paint events; a child of the field, so it goes with it.
class FieldBackground final : public QObject {
public:
    explicit FieldBackground(QLineEdit& field) : QObject(&field) { field.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) paint(*static_cast<QLineEdit*>(watched));
        return false;
    }

private:
    static void paint(QLineEdit& field) {
        QPainter painter(&field);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(field.rect());
        painter.fillPath(roundedShape(area, panelFieldRadius), roleColor(ColorRole::surface, field));
        strokeBorder(painter, area, panelFieldRadius, 1,
                     withOpacity(roleColor(ColorRole::primary, field), panelFieldBorderOpacity));
    }
};

}  // namespace

void panelField(QLineEdit& field) {
    field.setFrame(false);
    field.setFont(textStyleFont(TextStyle::body, field.font()));
    field.setTextMargins(panelFieldHorizontalPadding, panelFieldVerticalPadding, panelFieldHorizontalPadding,
                         panelFieldVerticalPadding);
    // The shape is ours: the line edit draws no base of its own under it.
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field.setPalette(palette);
    field.setAttribute(Qt::WA_MacShowFocusRect, false);
    new FieldBackground(field);
}

}  // namespace vevu
