// The people screens' tests: the screen fixture with people as another
// device wrote them (photos among them) and a people column shown at the
// list column's width.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/screens/people/PeopleColumn.hpp"
#include "Vevu/screens/people/PersonCard.hpp"
#include "people/VaultPeople.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu::fixtures {

class PeopleScreenTest : public ScreenTest {
protected:
    void TearDown() override {
        column_.reset();
        ScreenTest::TearDown();
    }

    // A picture of one colour, as a PNG file's bytes.
    [[nodiscard]] static crypto::Bytes pngBytes(const QColor& colour, int side = 48) {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return {png.begin(), png.end()};
    }
    [[nodiscard]] static PersonFile photoFile(std::string id, crypto::Bytes bytes) {
        PersonFile file;
        file.id = std::move(id);
        file.kind = AttachmentKind::image;
        file.mimeType = "image/png";
        file.filename = "photo.png";
        file.size = static_cast<std::int64_t>(bytes.size());
        file.createdAt = mondayMorning - 60'000;
        file.bytes = std::move(bytes);
        return file;
    }
    // A person whose photo was sealed with another vault's key: it never
    // opens here.
    [[nodiscard]] static PersonFile sealedElsewhere(std::string id) {
        PersonFile file = photoFile(std::move(id), pngBytes(Qt::blue));
        file.stored = VaultPeople::fileEntry(file, crypto::SymmetricKey::random());
        file.bytes.reset();
        return file;
    }
    VaultPerson seedWithPhoto(std::string id, std::string name, PersonFile photo) {
        VaultPerson person = VaultPerson::make({.id = std::move(id), .name = std::move(name)});
        person.avatar = std::move(photo);
        person.createdAt = person.updatedAt = mondayMorning - 120'000;
        return seedPerson(person);
    }
    [[nodiscard]] const VaultPerson& modelPerson(const std::string& id) const {
        for (const VaultPerson& person : model().people.get()) {
            if (person.id == id) return person;
        }
        throw std::runtime_error("no such person");
    }

    // The column, shown, at the width of the main window's list column.
    PeopleColumn& column() {
        if (!column_) {
            column_ = std::make_unique<PeopleColumn>(model());
            column_->resize(440, 720);
            column_->show();
            settle();
        }
        return *column_;
    }
    [[nodiscard]] std::vector<std::string> shownIds() const {
        std::vector<std::string> ids;
        for (const LazyRow& row : column_->list().rows()) ids.push_back(row.key);
        return ids;
    }
    [[nodiscard]] bool inSection(WindowSection::Kind kind, const std::string& id = {}) const {
        return model().windowSection.get() == WindowSection::of(kind, id);
    }

private:
    std::unique_ptr<PeopleColumn> column_;
};

}  // namespace vevu::fixtures
