/*
 * Builds the gallery samples of the people list and of the sheet that merges two people. A prepare
 * function first fills the sample vault, then a builder makes the screen over its model and
 * settles its layout. The list samples share peopleColumn, which takes an optional step for
 * putting the column into a state such as selecting. The ids seeded by withPeople are used again
 * by the selection and merge samples, so they have to change together.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/screens/people/PeopleColumn.hpp"
#include "Vevu/screens/people/PersonMergeSheet.hpp"
#include "gallery/Gallery.hpp"
#include "support/SampleAppModel.hpp"
#include "support/VaultSeeds.hpp"

namespace {

using vevu::AppModel;
using vevu::VaultPerson;
using vevu::fixtures::SampleAppModel;

constexpr int columnWidth = 440;
// Passed to setFixedHeight as well as resize, so the samples keep one height whether the list is
// empty or full.
constexpr int columnHeight = 620;

// The sample vault with a few more people, some with a company or an
// address, and thoughts naming them.
void withPeople(SampleAppModel& sample) {
    sample.openSampleVault();
    // Seeding at the pinned time instead of the real clock keeps the samples the same from run to
    // run.
    vevu::fixtures::VaultSeeder seed(*sample, SampleAppModel::pinnedMs);
    const std::vector<VaultPerson::Init> people{
        {.id = "person-gallery-ada", .name = "Ada Lovelace", .company = "Analytical", .emails = {"ada@example.com"}},
        {.id = "person-gallery-ada2", .name = "Ada L.", .emails = {"ada@home.example"}},
        {.id = "person-gallery-bo", .name = "Bo Dahl", .company = "Harbour Lab"},
        {.id = "person-gallery-cy", .name = "Cy Tran"},
        {.id = "person-gallery-di", .name = "Di Eng", .emails = {"di@example.org"}},
    };
    for (const VaultPerson::Init& init : people) {
        VaultPerson person = VaultPerson::make(init);
        // 86'400'000 ms is 24 hours, so these people were created and last updated one day before
        // the pinned time.
        person.createdAt = person.updatedAt = SampleAppModel::pinnedMs - 86'400'000;
        seed.person(std::move(person));
    }
    // The first call returns a note made from the text; it is then linked to Ada by id and seeded
    // again so that the vault receives the link.
    vevu::Note note = seed.note("Call Ada about the engine");
    note.personIds = {"person-gallery-ada"};
    seed.note(note);
}

std::unique_ptr<QWidget> peopleColumn(const std::function<void(SampleAppModel&)>& prepare,
                                      const std::function<void(vevu::PeopleColumn&)>& state = {}) {
    return vevu::gallery::appSample(
        prepare,
        [state](AppModel& model) {
            auto column = std::make_unique<vevu::PeopleColumn>(model);
            column->resize(columnWidth, columnHeight);
            column->setFixedHeight(columnHeight);
            // An empty function is skipped. The step runs before evaluate, so the column is
            // evaluated with its changes in place.
            if (state) state(*column);
            column->evaluate();
            column->show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            return column;
        },
        columnWidth);
}

std::unique_ptr<QWidget> mergeSheet() {
    return vevu::gallery::appSample(
        withPeople,
        [](AppModel& model) {
            std::vector<VaultPerson> people;
            // Picks the two Ada entries by id and copies them, since the sheet takes its own list.
            // The callback given to the sheet does nothing.
            for (const VaultPerson& person : model.people.get()) {
                if (person.id == "person-gallery-ada" || person.id == "person-gallery-ada2") people.push_back(person);
            }
            auto sheet = std::make_unique<vevu::PersonMergeSheet>(model, std::move(people), [] {});
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return sheet;
        },
        vevu::PersonMergeSheet::sheetWidth);
}

vevu::gallery::Samples peopleSamples() {
    return {
        {"empty",
         [] {
             return peopleColumn([](SampleAppModel& sample) {
                 sample.openSampleVault();
                 sample->people.set({});
             });
         }},
        {"list", [] { return peopleColumn(withPeople); }},
        {"select",
         [] {
             return peopleColumn(withPeople, [](vevu::PeopleColumn& column) {
                 column.startSelecting();
                 // Evaluates the column in selecting mode before the rows are toggled;
                 // peopleColumn evaluates once more after both toggles.
                 column.evaluate();
                 column.toggle("person-gallery-ada");
                 column.toggle("person-gallery-ada2");
             });
         }},
        {"mergeSheet", mergeSheet},
    };
}

const vevu::gallery::Family family("People", peopleSamples);

}  // namespace
