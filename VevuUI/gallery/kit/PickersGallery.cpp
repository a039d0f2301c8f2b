// The thought's links and pickers: the person and tag picker lists in their
// states, the links row read-only and editable, the buttons' icons, person
// avatars, and the date chip.
#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gallery/Gallery.hpp"
#include "kit/DatedChip.hpp"
#include "kit/PeoplePickerList.hpp"
#include "kit/PersonAvatar.hpp"
#include "kit/PickerList.hpp"
#include "kit/TagPickerList.hpp"
#include "kit/ThoughtLinksRow.hpp"
#include "kit/ThoughtPickerIcon.hpp"

namespace {

constexpr int rowWidth = 300;
// 2025-06-11 10:00 in New York.
constexpr double sampleNow = 1749650400000;
// A day is taken as 24 hours. That holds around sampleNow, since New York changes its clocks in
// March and November and not in June.
constexpr double dayMs = 86400000;

// The parent is an optional id and not a pointer, so a child tag can be built before or without
// its parent. Leaving it out makes a top-level tag.
vevu::Tag tag(const char* id, const char* name, std::optional<std::string> parent = std::nullopt) {
    return vevu::Tag{.id = id, .name = name, .parentId = std::move(parent), .sharedId = {}, .updatedAt = {}};
}

vevu::VaultPerson person(const char* id, const char* name, double updatedAt) {
    return vevu::VaultPerson::make({.id = id, .name = name, .updatedAt = updatedAt});
}

// t2 and t3 name t1 as their parent, which gives the paths Work/Plans and Work/Clients. The other
// four stand at the top level. The ids are used again in tags(), linksRow() and sampleUsage(), so
// keep them in step.
std::vector<vevu::Tag> sampleTags() {
    return {tag("t1", "Work"), tag("t2", "Plans", "t1"), tag("t3", "Clients", "t1"),
            tag("t4", "Home"), tag("t5", "R&D <b>"),     tag("t6", "Reading")};
}

// The update values only need to differ: 3, 2, 1 and 0 put the people in the order listed here,
// latest first. The names cover a lower-case accented initial, an ampersand and right-to-left
// script.
std::vector<vevu::VaultPerson> samplePeople() {
    return {person("p1", "Mia Chen", 3), person("p2", "émile Durand", 2), person("p3", "Jo & Sam", 1),
            person("p4", "نور", 0)};
}

// Counts by tag id: Home 5 and Reading 2. The other tags have no entry, which lets the samples
// show used and unused tags together.
vevu::TagUsage sampleUsage() { return {{"t4", 5}, {"t6", 2}}; }

// A template because list() is called on the concrete picker type and not on QWidget. The return
// then converts the pointer to the base type and moves ownership to the caller.
template <class List>
std::unique_ptr<QWidget> sized(std::unique_ptr<List> list, const QString& query) {
    // Uses the size that ThoughtLinksRow names for its pickers, so the samples follow if that size
    // changes.
    list->setFixedSize(vevu::ThoughtLinksRow::pickerSize);
    list->list().setQuery(query);
    return list;
}

// With none set the pool of people is empty, but the ids p1 and p2 are still passed, so that
// sample also covers ids that match nobody. The empty vector is spelled out because both sides of
// the conditional need one type.
std::unique_ptr<QWidget> people(const QString& query, bool none) {
    return sized(std::make_unique<vevu::PeoplePickerList>(none ? std::vector<vevu::VaultPerson>{} : samplePeople(),
                                                          std::vector<std::string>{"p1", "p2"},
                                                          std::unordered_set<std::string>{"p2"}, nullptr, nullptr),
                 query);
}

std::unique_ptr<QWidget> tags(const QString& query) {
    return sized(
        std::make_unique<vevu::TagPickerList>(sampleTags(), std::nullopt, std::vector<std::string>{"t2"},
                                              std::unordered_set<std::string>{}, sampleUsage(), nullptr, nullptr),
        query);
}

// No sample person is called Jo Lee, and Work/Clients exists while Acme below it does not. The two
// "add" queries therefore look for something that is not in the lists yet.
vevu::gallery::Samples pickerSamples() {
    return {{"people", [] { return people(QString(), false); }},
            {"people-add", [] { return people(QStringLiteral("@Jo Lee"), false); }},
            {"people-none", [] { return people(QString(), true); }},
            {"tags", [] { return tags(QString()); }},
            {"tags-add", [] { return tags(QStringLiteral("#Work/Clients/Acme")); }}};
}

std::unique_ptr<QWidget> linksRow(bool editable, bool linked) {
    // The pool of tags and people is the same with or without links, so "no-links" shows a row
    // with choices but nothing chosen. When linked, t4 is both among the tags and among the typed
    // ones. usage receives the function itself, not its result.
    vevu::ThoughtLinks links{.tagIds = linked ? std::vector<std::string>{"t2", "t5", "t4"} : std::vector<std::string>{},
                             .personIds = linked ? std::vector<std::string>{"p1", "p4"} : std::vector<std::string>{},
                             .tagPool = sampleTags(),
                             .chipTags = std::nullopt,
                             .people = samplePeople(),
                             .typed = {"t4"},
                             .usage = sampleUsage,
                             .editable = editable};
    // The actions are left at their defaults, as a still picture needs no handlers of its own.
    auto row = std::make_unique<vevu::ThoughtLinksRow>(std::move(links), vevu::ThoughtLinksRow::Actions{});
    row->setFixedWidth(rowWidth);
    return row;
}

vevu::gallery::Samples linksRowSamples() {
    return {{"editable", [] { return linksRow(true, true); }},
            {"read-only", [] { return linksRow(false, true); }},
            {"no-links", [] { return linksRow(true, false); }}};
}

// Encodes the picture in memory, so the gallery needs no image file on disk. At 64 by 48 it is
// wider than tall, which shows how an avatar fits a picture that is not square.
QByteArray samplePhoto() {
    QImage image(64, 48, QImage::Format_RGB32);
    QPainter painter(&image);
    // A new QImage of a given size has undefined pixels. This fill covers all of them, and the
    // next one paints the lower half, from row 24 to 47, over it.
    painter.fillRect(image.rect(), QColor(0x2A, 0x9D, 0x8F));
    painter.fillRect(QRect(0, 24, 64, 24), QColor(0xE9, 0xC4, 0x6A));
    // Ends the drawing before the image is read for encoding.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before save() can put the encoded bytes into the array.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::unique_ptr<QWidget> avatars() {
    auto sheet = std::make_unique<QWidget>();
    auto* row = new QHBoxLayout(sheet.get());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const double size : {12.0, 22.0, 40.0})
        row->addWidget(new vevu::PersonAvatar(QStringLiteral("émile"), {}, size));
    row->addWidget(new vevu::PersonAvatar(QStringLiteral("Mia"), samplePhoto(), 40));
    // These bytes are present but do not decode as an image, which is a different case from the
    // empty bytes used above. The next avatar has neither a name nor a photo.
    row->addWidget(new vevu::PersonAvatar(QStringLiteral("Broken"), QByteArray("not a picture"), 40));
    row->addWidget(new vevu::PersonAvatar(QString(), {}, 40));
    row->addWidget(new vevu::ThoughtPickerIcon(vevu::ThoughtPickerKind::person));
    row->addWidget(new vevu::ThoughtPickerIcon(vevu::ThoughtPickerKind::tag));
    row->addStretch();
    return sheet;
}

// The clock and the calendar are passed in, so the chip compares its date with sampleNow in New
// York and not with the real day on the machine.
std::unique_ptr<QWidget> datedChip(double datedAt) {
    return std::make_unique<vevu::DatedChip>(
        datedAt, nullptr, nullptr, [] { return sampleNow; }, vevu::time::Calendar("America/New_York"));
}

vevu::gallery::Samples markSamples() { return {{"avatars-and-icons", avatars}}; }

// One day back is 10 June at 10:00 and three days ahead is 14 June at 10:00, so the chip is seen
// with a past and with a future date.
vevu::gallery::Samples datedChipSamples() {
    return {{"dated", [] { return datedChip(sampleNow - dayMs); }},
            {"comes-back", [] { return datedChip(sampleNow + 3 * dayMs); }}};
}

// The pickers, the row, the avatars and the chip are listed as separate families although they
// share the sample people and tags.
const vevu::gallery::Family pickerFamily("PickerLists", pickerSamples);
const vevu::gallery::Family linksFamily("ThoughtLinksRow", linksRowSamples);
const vevu::gallery::Family avatarFamily("PersonAvatar", markSamples);
const vevu::gallery::Family datedFamily("DatedChip", datedChipSamples);

}  // namespace
