// What a paste or a drag carries: local files, and a picture named so that
// it does not clash with the files already pending.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vevu/services/intake/Pasteboards.hpp"
#include "support/FakeFileIntake.hpp"

namespace vevu {
namespace pasteboard_tests {

using intake::pastedImage;
using intake::pastedImageName;

// Pasteboard contents are built in QMimeData and handed to the intake functions, which turn them
// into an attachment, a list of paths or nothing. redSquare is the picture that goes in, and
// decoded turns the resulting bytes back into pixels, so the encoding test compares the picture
// and not the PNG bytes, which may vary with the encoder.
QImage redSquare() {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    return image;
}

QImage decoded(const std::vector<std::uint8_t>& png) {
    QImage image;
    // On a failed load the image stays null, so the caller has to check that before it reads
    // pixels.
    image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
    return image;
}

TEST(Pasteboards, PastedImageNames) {
    struct Case {
        std::vector<std::string> existing;
        const char* name;
    };
    // The bare name counts as the first and numbers start at 2; the lowest free one wins. With the
    // bare name, 2 and 4 taken the answer is 3, not 5, and with only 2 taken it is the bare name.
    const std::vector<Case> cases = {
        {{}, "Pasted image.png"},
        {{"Pasted image.png"}, "Pasted image 2.png"},
        {{"Pasted image 2.png"}, "Pasted image.png"},
        {{"Pasted image.png", "Pasted image 2.png", "Pasted image 4.png"}, "Pasted image 3.png"},
        {{"pasted image.png"}, "Pasted image.png"},  // names compare exactly
        {{"Pasted image.png", "a.pdf"}, "Pasted image 2.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(pastedImageName(c.existing), c.name);
}

TEST(Pasteboards, PngDataIsTakenUnchanged) {
    QMimeData data;
    // The length 21 is the \x89 byte and the 20 characters after it, without the closing zero.
    // This is no real PNG, so decoding and encoding again could not give these bytes back.
    const QByteArray png("\x89PNG not decoded here", 21);
    data.setData(QStringLiteral("image/png"), png);
    data.setImageData(redSquare());  // ignored while the PNG entry holds data
    const auto image = pastedImage(data, {"Pasted image.png"});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->filename, "Pasted image 2.png");
    EXPECT_EQ(image->mimeType, "image/png");
    EXPECT_EQ(image->bytes, std::vector<std::uint8_t>(png.begin(), png.end()));
    EXPECT_FALSE(image->durationMs);
    EXPECT_FALSE(image->transcript);
}

// An empty PNG entry beside a picture of another form: the picture, as PNG.
TEST(Pasteboards, APictureOfAnotherFormIsEncodedAsPng) {
    QMimeData data;
    // The format is listed but holds no bytes, so a check for its presence alone would give an
    // empty attachment instead of the picture.
    data.setData(QStringLiteral("image/png"), QByteArray());
    data.setImageData(redSquare());
    const auto image = pastedImage(data, {});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->filename, "Pasted image.png");
    const QImage back = decoded(image->bytes);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(4, 4));
    // PNG is lossless, so the colour can be compared exactly.
    EXPECT_EQ(back.pixelColor(1, 1), QColor(255, 0, 0));
}

TEST(Pasteboards, NoPictureGivesNothing) {
    QMimeData text;
    text.setText(QStringLiteral("just words"));
    EXPECT_FALSE(pastedImage(text, {}));
    QMimeData empty;
    // The same empty entry, now without a picture to fall back on.
    empty.setData(QStringLiteral("image/png"), QByteArray());
    EXPECT_FALSE(pastedImage(empty, {}));
}

TEST(Pasteboards, OnlyLocalFilesAreFiles) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/me/a b.pdf")),
                  QUrl(QStringLiteral("https://example.com/photo.jpg")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/é.txt"))});
    EXPECT_EQ(intake::localFiles(data), (std::vector<std::filesystem::path>{"/home/me/a b.pdf", "/tmp/\xc3\xa9.txt"}));
    QMimeData none;
    none.setText(QStringLiteral("/home/me/a.pdf"));
    EXPECT_TRUE(intake::localFiles(none).empty());
}

TEST(Pasteboards, ThePasteboardCarriesItsDataAndNothingElse) {
    QMimeData data;
    // Compared by address: the pasteboard leads back to the caller's own object and not to a copy,
    // so that object has to outlive its use.
    EXPECT_EQ(intake::mimeDataOf(intake::pasteboardOf(data)), &data);
    // A pasteboard of another kind and an empty one both give a null pointer, so a caller has to
    // check before using it.
    EXPECT_EQ(intake::mimeDataOf(FileIntake::Pasteboard(fixtures::FakePasteboard{})), nullptr);
    EXPECT_EQ(intake::mimeDataOf(FileIntake::Pasteboard()), nullptr);
}

}  // namespace pasteboard_tests
}  // namespace vevu
