// Cards on the canvas, the tint on a few controls, the encrypted badge and a
// wrapping flow.
#include <QProgressBar>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

#include "gallery/Gallery.hpp"
#include "kit/ColorFill.hpp"
#include "kit/EncryptedBadge.hpp"
#include "kit/FlowLayout.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuCard.hpp"

namespace {

constexpr int sampleWidth = 240;

// The column comes back without a parent, so the caller has to give it an owner. The labels belong
// to the column, since its layout adopts what is added to it.
QWidget* cardText() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new vevu::TextLabel(QStringLiteral("Plan the offsite"), vevu::TextStyle::headline));
    auto* body = new vevu::TextLabel(QStringLiteral("Book the venue, then send the guest list to Sam."),
                                     vevu::TextStyle::callout, vevu::ColorRole::secondary);
    layout->addWidget(body);
    return column;
}

// Only the padding varies between samples. The width stays the same, so a larger padding leaves
// less room for the text and may change where it wraps.
std::unique_ptr<QWidget> card(int padding) {
    auto result = std::make_unique<vevu::VevuCard>(padding);
    result->setContent(cardText());
    result->setFixedWidth(sampleWidth);
    return result;
}

// A page as a screen sets it up: the canvas and the tint at its root, the
// card on a block inside.
std::unique_ptr<QWidget> page() {
    auto root = std::make_unique<QWidget>();
    vevu::vevuCanvas(*root);
    vevu::vevuTint(*root);
    auto* layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(12, 12, 12, 12);
    // The card and the controls are made without a parent. Adding them to a layout that is
    // installed on a widget makes them children of that widget, which then deletes them.
    auto* block = new vevu::VevuCard(12);
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new vevu::TextLabel(QStringLiteral("Sync"), vevu::TextStyle::headline));
    column->addWidget(new vevu::EncryptedBadge);
    auto* progress = new QProgressBar;
    // The range of a QProgressBar is 0 to 100 by default, so 60 leaves both a filled and an empty
    // part to look at. The slider's 40 does the same within its default range of 0 to 99.
    progress->setValue(60);
    progress->setTextVisible(false);
    column->addWidget(progress);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(40);
    column->addWidget(slider);
    block->setContent(inside);
    layout->addWidget(block);
    root->setFixedWidth(sampleWidth);
    return root;
}

// Half of the preferred width is less than the badge asks for, so the narrow sample shows how it
// copes with too little room. The division drops a remainder: 151 would become 75.
std::unique_ptr<QWidget> badge(bool narrow) {
    auto result = std::make_unique<vevu::EncryptedBadge>();
    if (narrow) result->setFixedWidth(result->sizeHint().width() / 2);
    return result;
}

// Boxes of different widths and heights, as chips would be.
std::unique_ptr<QWidget> flow() {
    auto container = std::make_unique<QWidget>();
    auto* layout = new vevu::FlowLayout(6, container.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The widths add up to 640 against a container of 240, so at least three rows are needed even
    // before gaps. The 210 box leaves at most 30 beside it, too little for the 66 before it or the
    // 44 after it, so it has a row to itself.
    const int widths[] = {40, 72, 28, 96, 54, 30, 66, 210, 44};
    int index = 0;
    for (const int width : widths) {
        // Colours alternate by index so that the edges of neighbouring boxes stay visible: box 0
        // is forestFill, box 1 quaternaryFill.
        auto* box = new vevu::ColorFill(index % 2 == 0 ? vevu::ColorRole::forestFill : vevu::ColorRole::quaternaryFill);
        // Box 3, the one 96 wide, is 28 high while the others are 20, so the picture shows how a
        // row handles mixed heights.
        box->setFixedSize(width, index == 3 ? 28 : 20);
        layout->addWidget(box);
        ++index;
    }
    // The fixed width is what forces the wrapping. Without it the container could grow until more
    // boxes fit on a line.
    container->setFixedWidth(sampleWidth);
    return container;
}

// page takes no arguments and can be named directly, while card needs a lambda to fix its padding.
vevu::gallery::Samples cardSamples() {
    return {{"padding14", [] { return card(14); }}, {"padding0", [] { return card(0); }}, {"page", page}};
}

vevu::gallery::Samples badgeSamples() {
    return {{"full", [] { return badge(false); }}, {"narrow", [] { return badge(true); }}};
}

vevu::gallery::Samples flowSamples() { return {{"wrapped", flow}}; }

// Each family is registered under its own name, so a new group of samples needs both a samples
// function and a line here.
const vevu::gallery::Family cards("VevuCard", cardSamples);
const vevu::gallery::Family badges("EncryptedBadge", badgeSamples);
const vevu::gallery::Family flows("FlowLayout", flowSamples);

}  // namespace
