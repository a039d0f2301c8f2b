#include "kit/ScreenLook.hpp"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "kit/Colors.hpp"
#include "kit/WidgetAppearance.hpp"

namespace vevu {

namespace {

// Reapplies a palette role whenever the palette the widget is drawn with may
// have changed. It is a child of the widget, so it lives as long as the
// widget does, and a second call on the same widget finds it by name.
class RoleKeeper : public QObject {
public:
    RoleKeeper(QWidget& widget, const char* name) : QObject(&widget), widget_(widget) {
        setObjectName(QString::fromLatin1(name));
        widget.installEventFilter(this);
    }

    void apply() {
        if (applying_) return;
        const QPalette::ColorRole role = this->role();
        const QColor color = wanted();
        QPalette palette = widget_.palette();
        if (sameInEveryGroup(palette, role, color)) return;
        palette.setColor(role, color);
        applying_ = true;
        widget_.setPalette(palette);
        applying_ = false;
    }

protected:
    [[nodiscard]] virtual QPalette::ColorRole role() const = 0;
    [[nodiscard]] virtual QColor wanted() = 0;

    [[nodiscard]] QWidget& widget() const { return widget_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_) {
            switch (event->type()) {
                case QEvent::PaletteChange:
                case QEvent::ApplicationPaletteChange:
                case QEvent::ParentChange: apply(); break;
                default: break;
            }
        }
        return false;
    }

private:
    [[nodiscard]] static bool sameInEveryGroup(const QPalette& palette, QPalette::ColorRole role, const QColor& color) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            if (palette.color(group, role) != color) return false;
        }
        return true;
    }

    QWidget& widget_;
    bool applying_ = false;
};

constexpr const char* canvasKeeperName = "vevuCanvas";
constexpr const char* tintKeeperName = "vevuTint";
constexpr const char* destructiveKeeperName = "vevuDestructive";

class CanvasKeeper : public RoleKeeper {
public:
    explicit CanvasKeeper(QWidget& widget) : RoleKeeper(widget, canvasKeeperName) {}

private:
    [[nodiscard]] QPalette::ColorRole role() const override { return QPalette::Window; }

    // The canvas of the appearance the widget would have without it: while
    // the Window role still holds the canvas set last, that is the window
    // colour it inherits; once someone set another Window colour (a whole
    // palette), that colour's.
    [[nodiscard]] QColor wanted() override {
        QPalette base = widget().palette();
        if (base.color(QPalette::Window) == lastCanvas_) base.setColor(QPalette::Window, inheritedWindow());
        lastCanvas_ = roleColor(ColorRole::canvas, appearanceOf(base));
        return lastCanvas_;
    }

    [[nodiscard]] QColor inheritedWindow() const {
        const QWidget* parent = widget().isWindow() ? nullptr : widget().parentWidget();
        return parent != nullptr ? parent->palette().color(QPalette::Window)
                                 : QApplication::palette(&widget()).color(QPalette::Window);
    }

    QColor lastCanvas_;
};

class TintKeeper : public RoleKeeper {
public:
    explicit TintKeeper(QWidget& widget) : RoleKeeper(widget, tintKeeperName) {}

private:
    [[nodiscard]] QPalette::ColorRole role() const override { return QPalette::Highlight; }
    [[nodiscard]] QColor wanted() override { return roleColor(ColorRole::accentFill, widget()); }
};

class DestructiveKeeper : public RoleKeeper {
public:
    explicit DestructiveKeeper(QWidget& widget) : RoleKeeper(widget, destructiveKeeperName) {}

private:
    [[nodiscard]] QPalette::ColorRole role() const override { return QPalette::ButtonText; }
    [[nodiscard]] QColor wanted() override { return roleColor(ColorRole::red, widget()); }
};

template <typename Keeper>
void keep(QWidget& widget, const char* name) {
    auto* keeper =
        dynamic_cast<RoleKeeper*>(widget.findChild<QObject*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly));
    if (keeper == nullptr) keeper = new Keeper(widget);
    keeper->apply();
}

}  // namespace

void vevuCanvas(QWidget& widget) {
    keep<CanvasKeeper>(widget, canvasKeeperName);
    widget.setAutoFillBackground(true);
}

void vevuTint(QWidget& widget) { keep<TintKeeper>(widget, tintKeeperName); }

void vevuDestructive(QWidget& widget) { keep<DestructiveKeeper>(widget, destructiveKeeperName); }

}  // namespace vevu
