/*
 * Builds the gallery samples of a person's header, of the whole page around it, and of file
 * previews. The header and page samples share one seeded person, Ada: withAda writes her into the
 * sample vault, and onAdasPage adds two awaits and points the window at her. An optional step then
 * switches the header to editing. The previews need no vault; they write a short-lived file and
 * build the preview from it.
 */
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/screens/people/FilePreview.hpp"
#include "Vevu/screens/people/PersonHeader.hpp"
#include "Vevu/screens/window/StreamColumn.hpp"
#include "gallery/Gallery.hpp"
#include "kit/CardClock.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/time/Calendar.hpp"
#include "support/SampleAppModel.hpp"
#include "support/VaultSeeds.hpp"

namespace {

using vevu::AppModel;
using vevu::PersonFile;
using vevu::VaultPerson;
using vevu::fixtures::SampleAppModel;

constexpr int headerWidth = 620;
constexpr int pageHeight = 980;
// Seeding, the awaits, the window section and the lookup in header all use this one id, so they
// cannot drift apart.
const std::string adaId = "person-gallery-ada";

// The size is whatever the caller states and is independent of the content: "Engine notes.pdf"
// claims 2'400'000 bytes but holds the same 16 filler bytes as the others.
PersonFile keptFile(std::string id, std::string name, std::string mimeType, std::int64_t size) {
    PersonFile file;
    file.id = std::move(id);
    file.mimeType = std::move(mimeType);
    // Has to come before the name is moved into the file on the next line, and it reads the type
    // from the file because the parameter has already been moved from.
    file.kind = vevu::classifyAttachment(file.mimeType, name);
    file.filename = std::move(name);
    file.size = size;
    file.createdAt = SampleAppModel::pinnedMs - 86'400'000;
    file.bytes = vevu::crypto::Bytes(16, 'x');
    return file;
}

// The sample vault with Ada: her contacts, a birthday, notes and files.
void withAda(SampleAppModel& sample) {
    sample.openSampleVault();
    vevu::fixtures::VaultSeeder seed(*sample, SampleAppModel::pinnedMs);
    VaultPerson ada =
        VaultPerson::make({.id = adaId,
                           .name = "Ada Lovelace",
                           .company = "Analytical Engines",
                           .title = "Engineer",
                           .emails = {"ada@example.com"},
                           .phones = {{.id = "contact-p1", .value = "+1 (555) 010-2030", .label = "mobile"}},
                           .websites = {"ada.example"},
                           .birthday = "1815-12-10",
                           .notes = "Met at the Difference Engine demo. Prefers letters."});
    ada.files = {keptFile("pfile-g1", "Engine notes.pdf", "application/pdf", 2'400'000),
                 keptFile("pfile-g2", "Portrait.png", "image/png", 84'000),
                 keptFile("pfile-g3", "Voice memo.m4a", "audio/mp4", 640'000)};
    // One day before the pinned time, the same offset keptFile gives the files.
    ada.createdAt = ada.updatedAt = SampleAppModel::pinnedMs - 86'400'000;
    seed.person(std::move(ada));
}

// Ada's page as the window shows it: her header over the two awaits that
// wait on her, then the composer and her (empty) thoughts.
void onAdasPage(SampleAppModel& sample) {
    // Opens the vault and adds Ada first, so the awaits and the window section below refer to a
    // person who exists.
    withAda(sample);
    vevu::fixtures::VaultSeeder seed(*sample, SampleAppModel::pinnedMs);
    seed.await("Signed copy of the engine contract", {adaId});
    seed.await("Notes on the Bernoulli table", {adaId});
    sample.model().setWindowSection(vevu::WindowSection::of(vevu::WindowSection::Kind::person, adaId));
}

// Cards tell their times against the sample's pinned clock.
vevu::CardClock pinnedClock() {
    return [] {
        // Built on the first call and kept for later ones. The named zone makes the times shown
        // independent of the machine's own zone.
        static const vevu::time::Calendar calendar("America/New_York");
        return vevu::CardMoment{SampleAppModel::pinnedMs, calendar};
    };
}

// Shows the header inside a real StreamColumn, whereas header below makes it alone. The state step
// is optional in both.
std::unique_ptr<QWidget> page(const std::function<void(vevu::PersonHeader&)>& state = {}) {
    return vevu::gallery::appSample(
        onAdasPage,
        [state](AppModel& model) {
            auto host = std::make_unique<QWidget>();
            // The host is the column's parent and so owns it; returning the host hands over the
            // whole page.
            auto* column = new vevu::StreamColumn(model, pinnedClock(), host.get());
            auto* layout = new QVBoxLayout(host.get());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(column);
            // The column may have no person header, and the widget it returns is searched for a
            // descendant with this object name. If the lookup or the cast fails, the state step is
            // skipped and the page is still returned.
            QWidget* shown = column->personHeader();
            auto* made =
                shown != nullptr
                    ? dynamic_cast<vevu::PersonHeader*>(shown->findChild<QWidget*>(QStringLiteral("PersonHeader")))
                    : nullptr;
            if (made != nullptr && state) state(*made);
            host->resize(headerWidth, pageHeight);
            // Keeps the page from being laid out shorter than 980 pixels after the resize.
            host->setMinimumHeight(pageHeight);
            host->show();
            // Layout requests go first and the remaining events after them, so the page is laid
            // out before it is returned.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            return host;
        },
        headerWidth);
}

std::unique_ptr<QWidget> header(const std::function<void(vevu::PersonHeader&)>& state = {}) {
    return vevu::gallery::appSample(
        withAda,
        [state](AppModel& model) {
            const std::vector<VaultPerson>& people = model.people.get();
            // The iterator is dereferenced directly, which relies on withAda having seeded this
            // id.
            const auto ada = std::ranges::find(people, adaId, &VaultPerson::id);
            auto made = std::make_unique<vevu::PersonHeader>(model, *ada);
            if (state) state(*made);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return made;
        },
        headerWidth);
}

// A preview of a file written for the sample; the preview reads it as it is
// made, so the copy goes right after.
std::unique_ptr<QWidget> preview(const std::string& name, const std::string& mimeType, const std::string& content) {
    QTemporaryDir folder;
    const std::filesystem::path copy = std::filesystem::path(folder.path().toStdString()) / name;
    vevu::files::writeAtomically(copy, content);
    // The stated size is the content's real length, so the "%PDF-1.7" sample reports 8 bytes. The
    // callback just returns true and opens nothing.
    auto made = std::make_unique<vevu::FilePreview>(
        vevu::FilePreview::File{
            .copy = copy, .name = name, .mimeType = mimeType, .size = static_cast<std::int64_t>(content.size())},
        [](const std::filesystem::path&) { return true; });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return made;
}

// Makes the picture in memory, so the sample needs no image file of its own. The 120 pixel square
// starts at 40, 40 in a 320 by 200 image, leaving 40 pixels free above, below and to the left, and
// 160 to the right.
std::string pictureBytes() {
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(0x8F, 0xCB, 0xB3));
    QPainter painter(&image);
    painter.fillRect(40, 40, 120, 120, QColor(0xB3, 0x53, 0x34));
    // Ends painting before the image is saved, so the painter is no longer active on it.
    painter.end();
    QByteArray png;
    // The buffer writes into the byte array it points to, so the encoded picture is in png once
    // save returns. The conversion to a string keeps the full length, zero bytes included.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toStdString();
}

// The two edit samples differ from "view" and "page" only in calling edit on the finished header,
// before its layout is settled.
vevu::gallery::Samples personSamples() {
    return {
        {"view", [] { return header(); }},
        {"edit", [] { return header([](vevu::PersonHeader& made) { made.edit(); }); }},
        {"page", [] { return page(); }},
        {"pageEdit", [] { return page([](vevu::PersonHeader& made) { made.edit(); }); }},
        {"previewPicture", [] { return preview("Portrait.png", "image/png", pictureBytes()); }},
        {"previewText",
         [] { return preview("Engine notes.txt", "text/plain", "Bernoulli numbers, note G.\nThe engine weaves."); }},
        {"previewOther", [] { return preview("Engine notes.pdf", "application/pdf", "%PDF-1.7"); }},
    };
}

// Registers the function under "Person"; the vaults and temporary files are made when a builder
// runs, not here.
const vevu::gallery::Family family("Person", personSamples);

}  // namespace
