// A card as the desktop shows it: the widget's container background (a
// rounded rectangle of the host's corner radius) and the card's content on
// it. The views read nothing: not the entry they were asked with, not the
// app. Colours are resolved in the view's own appearance when it paints.
#pragma once

#include <QWidget>

#include "widgets/VevuWidgets.hpp"

class QPainter;

namespace vevu::widgets {

class VevuWidgetView : public QWidget {
public:
    // Fixed to the family's size.
    VevuWidgetView(WidgetFamily family, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The container's fill.
    [[nodiscard]] virtual QColor containerColor() const = 0;
    // The content over the filled container, clipped to its shape.
    virtual void paintContent(QPainter& painter) const = 0;
};

// The quick-capture card: "Vevu it", the hint, and "Open Vevu" at the
// bottom, leading-aligned on the canvas colour.
class QuickVevuWidgetView final : public VevuWidgetView {
public:
    explicit QuickVevuWidgetView(QWidget* parent = nullptr);

    // Where each line is drawn, in the view's coordinates.
    struct Lines {
        QRectF title;
        QRectF hint;
        QRectF open;
    };
    [[nodiscard]] Lines lines() const;

    static const QString titleText;
    static const QString hintText;
    static const QString openText;

protected:
    [[nodiscard]] QColor containerColor() const override;
    void paintContent(QPainter& painter) const override;
};

// The voice-capture card: the microphone and its caption, centred in white
// on the accent fill.
class VoiceVevuWidgetView final : public VevuWidgetView {
public:
    explicit VoiceVevuWidgetView(QWidget* parent = nullptr);

    struct Stack {
        QRectF symbol;
        QRectF caption;
    };
    [[nodiscard]] Stack stack() const;

    static const QString captionText;

protected:
    [[nodiscard]] QColor containerColor() const override;
    void paintContent(QPainter& painter) const override;
};

// The view of a widget, unparented.
[[nodiscard]] VevuWidgetView* makeWidgetView(const VevuWidgetDescription& widget);

}  // namespace vevu::widgets
