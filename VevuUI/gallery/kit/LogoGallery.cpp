// The mark in its three styles, the app icon, and the mascot's poses.
#include <QHBoxLayout>
#include <QPalette>

#include <memory>

#include "gallery/Gallery.hpp"
#include "kit/DozingPip.hpp"
#include "kit/LockArt.hpp"
#include "kit/VevuLogo.hpp"

namespace {

using vevu::VevuLogo;

// Mono on a coloured ground shows what it punches through.
std::unique_ptr<QWidget> logos() {
    auto row = std::make_unique<QWidget>();
    row->setAutoFillBackground(true);
    QPalette colours = row->palette();
    colours.setColor(QPalette::Window, QColor(0x3A, 0x86, 0xFF));
    colours.setColor(QPalette::WindowText, Qt::white);
    row->setPalette(colours);
    auto* layout = new QHBoxLayout(row.get());
    for (const VevuLogo::Style style : {VevuLogo::Style::reverse, VevuLogo::Style::primary, VevuLogo::Style::mono}) {
        layout->addWidget(new VevuLogo(style, 78));
    }
    return row;
}

std::unique_ptr<QWidget> icons() {
    auto row = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(row.get());
    for (const qreal side : {32.0, 64.0, 100.0}) layout->addWidget(new vevu::VevuAppIcon(side));
    return row;
}

// The figure still at mid-breath, and waking.
std::unique_ptr<QWidget> poses() {
    auto row = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(row.get());
    layout->addWidget(new vevu::DozingPip(80, false, true));
    auto* waking = new vevu::LockArt(80);
    waking->setOpening(true);
    layout->addWidget(waking);
    return row;
}

vevu::gallery::Samples logoSamples() { return {{"logos", logos}, {"icons", icons}, {"poses", poses}}; }

const vevu::gallery::Family family("Logo", logoSamples);

}  // namespace
