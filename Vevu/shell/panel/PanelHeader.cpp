/*
 * Lays out the panel's top row and shows or hides the brain picker as the data key and the list of
 * brains change. The picker and the menu each follow the model on their own; the header decides
 * only whether the picker appears.
 */
#include "Vevu/shell/panel/PanelHeader.hpp"

#include <QHBoxLayout>

#include <optional>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/panel/BrainPicker.hpp"
#include "Vevu/shell/panel/PanelMenu.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuLogo.hpp"

namespace vevu {

PanelHeader::PanelHeader(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), picker_(new BrainPicker(model)), menu_(new PanelMenu(model)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(spacing);
    layout->addWidget(new VevuAppIcon(iconSize), 0, Qt::AlignVCenter);
    layout->addWidget(new TextLabel(QStringLiteral("Vevu"), TextStyle::headline), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(picker_, 0, Qt::AlignVCenter);
    layout->addWidget(menu_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // Comes after the picker joined the layout: it is created without a parent, and showing a
    // parentless widget would open it as a window of its own.
    applyPicker();
    observations_.push_back(
        observeOnMain<std::optional<crypto::SymmetricKey>>(*this, model_.dek, [this](const auto&) { applyPicker(); }));
    observations_.push_back(
        observeOnMain<std::vector<Brain>>(*this, model_.brains, [this](const auto&) { applyPicker(); }));
}

PanelHeader::~PanelHeader() = default;

// Asks for the picker's own hidden flag, since isVisible would also be false whenever the panel
// itself is off screen.
bool PanelHeader::showsBrainPicker() const { return !picker_->isHidden(); }

void PanelHeader::applyPicker() { picker_->setVisible(model_.dek.get().has_value() && !model_.brains.get().empty()); }

}  // namespace vevu
