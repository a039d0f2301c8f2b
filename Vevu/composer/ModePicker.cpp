/*
 * Builds one checkable button per mode in an exclusive group and treats a click as a request, not
 * a change. The click handler puts the check back on the button of mode_ and passes the picked
 * mode on through callSoon; only setMode moves mode_.
 */
#include "Vevu/composer/ModePicker.hpp"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

#include <utility>

#include "Vevu/composer/ComposerTexts.hpp"
#include "kit/CallSoon.hpp"
#include "kit/PlainText.hpp"
#include "kit/TextStyles.hpp"
#include "kit/Utf8Text.hpp"

namespace vevu {
namespace {

// The slot of a mode in segments_, whatever order allModes lists them in; thought leaves the
// switch and gets 0.
std::size_t indexOf(CaptureMode mode) {
    switch (mode) {
        case CaptureMode::todo: return 1;
        case CaptureMode::await: return 2;
        case CaptureMode::thought: break;
    }
    return 0;
}

}  // namespace

ModePicker::ModePicker(Pick onPick, QWidget* parent)
    : QWidget(parent), onPick_(std::move(onPick)), group_(new QButtonGroup(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    group_->setExclusive(true);
    const QFont small = textStyleFont(TextStyle::subheadline, font());
    for (const CaptureMode mode : composer_texts::allModes) {
        auto* segment = new QPushButton(mnemonicSafe(toQString(composer_texts::pickerLabel(mode))), this);
        segment->setCheckable(true);
        segment->setFont(small);
        segment->setFocusPolicy(Qt::TabFocus);
        group_->addButton(segment);
        layout->addWidget(segment);
        segments_[indexOf(mode)] = segment;
        connect(segment, &QPushButton::clicked, this, [this, mode] {
            // Qt has already checked the clicked button by now; checking the old one again makes
            // the exclusive group uncheck it.
            segments_[indexOf(mode_)]->setChecked(true);  // the owner's mode shows until it changes
            callSoon(*this, [pick = onPick_, mode] {
                if (pick) pick(mode);
            });
        });
    }
    // Matches the initial value of mode_, so one segment is checked before the first setMode.
    segments_[0]->setChecked(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ModePicker::setMode(CaptureMode mode) {
    mode_ = mode;
    QPushButton* shown = segments_[indexOf(mode)];
    if (!shown->isChecked()) shown->setChecked(true);
}

QPushButton& ModePicker::segment(CaptureMode mode) const { return *segments_[indexOf(mode)]; }

}  // namespace vevu
