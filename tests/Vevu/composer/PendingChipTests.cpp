// One waiting file as its chip: a picture as a thumbnail cropped to fill,
// anything else (a picture that does not decode too) as one line with its
// symbol, and a remove button that names the file.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/composer/PendingChip.hpp"
#include "Vevu/composer/PendingThumbnails.hpp"
#include "kit/Colors.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace pending_chip_tests {

using fixtures::pixelAt;

// A 100 × 50 picture: the left half red, the right half blue.
std::vector<std::uint8_t> halvesPicture(const char* format) {
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary, so it ends at the semicolon and no longer holds the image when
    // it is saved below.
    QPainter(&image).fillRect(0, 0, 50, 50, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG gives back the exact colours at any quality, while JPEG is lossy even at 95, so the
    // checks on the decoded picture compare colours with near() rather than for equality.
    image.save(&buffer, format, 95);
    return {bytes.begin(), bytes.end()};
}

// Counts up across all tests of this file, so no two calls of fileOf give the same id. The
// thumbnails are shared by the whole process, and a repeated id could let one test meet a picture
// left by another.
int nextId = 0;

ComposerFile fileOf(std::string name, std::string mimeType, std::vector<std::uint8_t> bytes,
                    std::optional<double> durationMs = std::nullopt) {
    return ComposerFile{"pending-chip-" + std::to_string(++nextId),
                        std::move(name),
                        std::move(mimeType),
                        std::move(bytes),
                        durationMs,
                        std::nullopt};
}

// Finds the chip's own symbol. findChildren goes down through all levels and so can also reach a
// symbol inside the remove button; the parent check passes over that one. Null means that the chip
// shows no symbol of its own.
const SymbolView* symbolOf(const PendingChip& chip) {
    for (auto* view : chip.findChildren<QWidget*>()) {
        if (auto* symbol = dynamic_cast<SymbolView*>(view); symbol && symbol->parent() != &chip.removeButton()) {
            return symbol;
        }
    }
    return nullptr;
}

bool near(const QColor& a, QColor b) { return fixtures::sameColor(a, b, 40); }

using PendingChipTest = fixtures::WidgetTest;

TEST_F(PendingChipTest, APictureFillsItsSquareCroppedAtTheSides) {
    for (const char* format : {"PNG", "JPG"}) {
        SCOPED_TRACE(format);
        PendingChip chip(
            fileOf("shot.png", format == std::string("PNG") ? "image/png" : "image/jpeg", halvesPicture(format)),
            [] {});
        // The thumbnail is not expected at once: the wait runs the event loop until it is there,
        // and the assertion stops the test before a chip without a picture is measured.
        ASSERT_TRUE(QTest::qWaitFor([&] { return chip.thumbnail().has_value(); }));
        EXPECT_FALSE(chip.showsLine());
        EXPECT_EQ(chip.size(), QSize(56, 56));
        const QImage image = fixtures::renderWidget(chip, 2);
        // Scaled to the square's height, the middle 56 of 112 points show:
        // red on the left, blue on the right, no band of background.
        EXPECT_TRUE(near(pixelAt(image, {4, 40}), Qt::red));
        // The scale is 56 / 50 = 1.12, which makes the picture 112 wide and cuts 28 from each
        // side. The seam at 50 lands on 56 - 28 = 28, so 24 and 32 lie four points to either side
        // of it, while 4 and 52 check that the colours reach the edges.
        EXPECT_TRUE(near(pixelAt(image, {24, 40}), Qt::red));
        EXPECT_TRUE(near(pixelAt(image, {32, 40}), Qt::blue));
        EXPECT_TRUE(near(pixelAt(image, {52, 40}), Qt::blue));
    }
}

TEST_F(PendingChipTest, TheLineForms) {
    struct Case {
        const char* label;
        ComposerFile file;
        const char* text;
        const char* symbol;
        ColorRole symbolColor;
    };
    // A known duration replaces the size and drops the extension: 7000 ms reads 0:07 and the 900
    // bytes go unmentioned. Without one, audio keeps its full name and its size, 2048 bytes as 2
    // KB, like other files, but still has the waveform in the accent colour.
    const std::vector<Case> cases = {
        {"a picture that does not decode", fileOf("broken.png", "image/png", std::vector<std::uint8_t>(10, 7)),
         "broken.png · 10 B", "doc", ColorRole::secondaryLabel},
        {"a finished recording", fileOf("Recording.m4a", "audio/mp4", std::vector<std::uint8_t>(900, 1), 7000),
         "Recording · 0:07", "waveform", ColorRole::accent},
        {"audio without a duration", fileOf("memo.m4a", "audio/mp4", std::vector<std::uint8_t>(2048, 1)),
         "memo.m4a · 2 KB", "waveform", ColorRole::accent},
        {"a text file", fileOf("notes.txt", "text/plain", std::vector<std::uint8_t>(2048, 'a')), "notes.txt · 2 KB",
         "doc", ColorRole::secondaryLabel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PendingChip chip(c.file, [] {});
        // The wait matters for the picture that does not decode, which may need a turn of the
        // event loop before it settles on the line.
        ASSERT_TRUE(QTest::qWaitFor([&] { return chip.showsLine(); }));
        EXPECT_FALSE(chip.thumbnail());
        EXPECT_EQ(PendingChip::lineText(c.file), QString::fromUtf8(c.text));
        const auto labels = chip.findChildren<TextLabel*>();
        // Exactly one label, so the name and the size or duration are one text and not two side by
        // side.
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front()->text(), QString::fromUtf8(c.text));
        const SymbolView* symbol = symbolOf(chip);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->icon(), c.symbol);
        EXPECT_EQ(symbol->color(), c.symbolColor);
        EXPECT_EQ(chip.height(), 30);
    }
}

TEST_F(PendingChipTest, ALongNameIsCutToOneLineWithinTheChip) {
    // The name comes to 84 characters, far more than fits in the 180 the chip is wide.
    PendingChip chip(fileOf(std::string(80, 'w') + ".txt", "text/plain", std::vector<std::uint8_t>(5, 'a')), [] {});
    EXPECT_EQ(chip.width(), 180);
    const auto* label = chip.findChildren<TextLabel*>().front();
    EXPECT_TRUE(label->isTruncated());
    EXPECT_EQ(label->visibleLines().size(), 1);
    // The remove button sits in the room kept for it on the right.
    EXPECT_EQ(chip.removeButton().geometry().right(), chip.width() - 1);
    EXPECT_GE(chip.removeButton().geometry().left(), label->geometry().right());
}

TEST_F(PendingChipTest, TheRemoveButtonNamesTheFileAndRemovesOnAClick) {
    int removed = 0;
    PendingChip chip(fileOf("notes.txt", "text/plain", std::vector<std::uint8_t>(4, 'a')), [&] { ++removed; });
    ASSERT_TRUE(fixtures::showAndWait(chip));
    // Comparing addresses proves that the name belongs to the remove button itself and not to
    // another widget with the same words.
    EXPECT_EQ(fixtures::findByAccessibleName(chip, "Remove notes.txt"), &chip.removeButton());
    EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(chip).empty());
    QTest::mouseClick(&chip.removeButton(), Qt::LeftButton);
    // Waiting lets the test hold whether the callback runs within the click or in a later turn of
    // the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return removed == 1; }));
}

TEST_F(PendingChipTest, AThumbnailReadsAsTheFileName) {
    PendingChip chip(fileOf("shot.png", "image/png", halvesPicture("PNG")), [] {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip.thumbnail().has_value(); }));
    EXPECT_NE(fixtures::findByAccessibleName(chip, "shot.png"), nullptr);
}

// However many composers show a picture, it is decoded once.
TEST_F(PendingChipTest, APictureIsDecodedOncePerFile) {
    const ComposerFile file = fileOf("shot.png", "image/png", halvesPicture("PNG"));
    // The counter belongs to the shared thumbnails and may already have been raised by earlier
    // tests, so only its growth is checked.
    const std::size_t before = PendingThumbnails::shared().decodes();
    // Both chips are made before the event loop runs again, so the second asks for the picture
    // while the first may still be waiting, and one decode has to serve the two.
    PendingChip first(file, [] {});
    PendingChip second(file, [] {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.thumbnail() && second.thumbnail(); }));
    PendingChip third(file, [] {});
    // No wait here: the picture is already decoded, so a new chip must have its thumbnail as soon
    // as it is constructed.
    EXPECT_TRUE(third.thumbnail());
    EXPECT_EQ(PendingThumbnails::shared().decodes(), before + 1);
}

}  // namespace pending_chip_tests
}  // namespace vevu
