/*
 * Keeps a row of chips in step with a list of files inside a scroll area without visible bars.
 * setFiles is the one way in: it takes the present chips out of the row, puts those whose file is
 * unchanged back in the new order, makes the others and drops the rest. The layout itself is the
 * record of the chips, read back by chips().
 */
#include "Vevu/composer/PendingStrip.hpp"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>

#include <map>
#include <utility>

#include "Vevu/composer/PendingChip.hpp"

namespace vevu {
namespace pending_strip {

constexpr int chipSpacing = 8;

}  // namespace pending_strip

PendingStrip::PendingStrip(Remove onRemove, QWidget* parent)
    : QScrollArea(parent), onRemove_(std::move(onRemove)), row_(new QWidget), layout_(new QHBoxLayout(row_)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(pending_strip::chipSpacing);
    // The trailing stretch keeps the chips at the left; setFiles inserts each chip in front of it.
    layout_->addStretch(1);
    setWidget(row_);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns the widget's background fill on.
    row_->setAutoFillBackground(false);
    setVisible(false);
}

void PendingStrip::setFiles(std::vector<ComposerFile> files) {
    std::map<std::string, PendingChip*> kept;
    for (PendingChip* chip : chips()) {
        // Only the stretch stays in the layout, so inserting can count from 0.
        layout_->removeWidget(chip);
        kept.emplace(chip->file().id, chip);
    }
    int index = 0;
    for (const ComposerFile& file : files) {
        PendingChip* chip = nullptr;
        // A file with a known id but other contents gets a new chip, since a chip never updates
        // its file.
        if (const auto found = kept.find(file.id); found != kept.end() && found->second->file() == file) {
            chip = found->second;
            kept.erase(found);
        } else {
            chip = new PendingChip(
                file, [this, id = file.id] { onRemove_(id); }, row_);
        }
        layout_->insertWidget(index++, chip, 0, Qt::AlignVCenter);
    }
    for (auto& [id, chip] : kept) {
        // Hidden at once, as the deletion waits for the event loop.
        chip->hide();
        chip->deleteLater();
    }
    files_ = std::move(files);
    setVisible(!files_.empty());
    updateGeometry();
}

std::vector<PendingChip*> PendingStrip::chips() const {
    std::vector<PendingChip*> shown;
    for (int i = 0; i < layout_->count(); ++i) {
        // The stretch has no widget, so the cast gives null and it is skipped.
        if (auto* chip = dynamic_cast<PendingChip*>(layout_->itemAt(i)->widget())) shown.push_back(chip);
    }
    return shown;
}

QSize PendingStrip::sizeHint() const {
    const QSize row = row_->sizeHint();
    return {row.width(), row.height()};
}

// A minimum width of 0 lets the strip get narrower than its chips and scroll.
QSize PendingStrip::minimumSizeHint() const { return {0, row_->sizeHint().height()}; }

void PendingStrip::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const int steps = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* bar = horizontalScrollBar();
    // A notch of 120 with a single step of 20 moves the row by 60; a positive delta goes towards
    // the start.
    bar->setValue(bar->value() - steps * bar->singleStep() / 40);
    event->accept();
}

}  // namespace vevu
