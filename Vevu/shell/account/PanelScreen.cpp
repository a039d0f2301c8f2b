#include "Vevu/shell/account/PanelScreen.hpp"

#include <QFrame>
#include <QVBoxLayout>

#include "kit/FontSize.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

PanelScreen::PanelScreen(const QString& title, const QString& message, QWidget* parent)
    : QScrollArea(parent),
      column_(new QWidget),
      layout_(new QVBoxLayout(column_)),
      title_(new TextLabel(title, TextStyle::body, ColorRole::primary)),
      message_(new TextLabel(message, TextStyle::callout, ColorRole::secondary)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    column_->setAutoFillBackground(false);
    // Its controls (the progress bar, focus, selections) in the product's
    // accent.
    vevuTint(*this);

    // The title style over a body font this much larger: its size follows
    // the application font as every text style does.
    QFont titleBase = title_->font();
    setFontPixelSize(titleBase, fontPixelSize(titleBase) * titleScale);
    title_->setFont(titleBase);
    title_->setWeight(QFont::Bold);

    layout_->setContentsMargins(padding, padding, padding, padding);
    layout_->setSpacing(spacing);
    layout_->addWidget(title_);
    layout_->addWidget(message_);
    layout_->addStretch(1);
    setWidget(column_);
}

void PanelScreen::addContent(QWidget* content, Qt::Alignment alignment) {
    // Before the closing stretch, so the column stays packed at its top.
    layout_->insertWidget(layout_->count() - 1, content, 0, alignment);
}

void PanelScreen::addSpace(int points) { layout_->insertSpacing(layout_->count() - 1, points); }

int PanelScreen::contentHeight(int width) const { return layout_->totalHeightForWidth(width); }

}  // namespace vevu
