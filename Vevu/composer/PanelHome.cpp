/*
 * Stacks the composer over the recent list in one column, both children of this widget and fed by
 * the same model.
 */
#include "Vevu/composer/PanelHome.hpp"

#include <QVBoxLayout>

#include "Vevu/composer/CaptureComposer.hpp"
#include "Vevu/composer/RecentHomeScreen.hpp"

namespace vevu {

PanelHome::PanelHome(AppModel& model, QWidget* parent)
    : QWidget(parent),
      composer_(new CaptureComposer(model, {.focusOnAppear = true, .canFocus = false, .fillsWindow = false}, this)),
      recent_(new RecentHomeScreen(model, systemCardClock(), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);
    layout->addWidget(composer_);
    // The stretch gives the list the spare height.
    layout->addWidget(recent_, 1);
    // The list was created later and would otherwise be stacked above the composer.
    composer_->raise();
}

}  // namespace vevu
