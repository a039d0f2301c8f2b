// The settings window's todo templates pane over the sample vault: with no
// templates, with a list, and with a template open in its editor, and locked.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/screens/templates/TemplatesPane.hpp"
#include "gallery/Gallery.hpp"
#include "support/SampleAppModel.hpp"
#include "support/VaultSeeds.hpp"

namespace {

using vevu::AppModel;
using vevu::TemplatesPane;
using vevu::fixtures::SampleAppModel;

// Opens the vault before seeding, so the templates are added to the opened sample. The last
// template is given no items, which puts one without steps in the list beside those with four and
// two.
void withTemplates(SampleAppModel& sample) {
    sample.openSampleVault();
    vevu::fixtures::VaultSeeder seed(*sample, SampleAppModel::pinnedMs);
    seed.todoTemplate("Travel packing", {"Passport", "Charger", "Meds", "Adapter"});
    seed.todoTemplate("Grocery run", {"Milk", "Bread"});
    seed.todoTemplate("Weekly review");
}

// The pane with the template of this name selected, when one is given.
std::unique_ptr<QWidget> pane(void (*prepare)(SampleAppModel&), std::optional<std::string> selectedName) {
    return vevu::gallery::appSample(
        prepare,
        [selectedName](AppModel& model) {
            // Templates are chosen by name because the seeder is given no ids. A name that matches
            // nothing leaves the pane as it was made; the loop does not stop at a match, so two
            // templates with one name would both be passed to select, the later one last.
            auto made = std::make_unique<TemplatesPane>(model);
            for (const vevu::TodoTemplate& each : model.todoTemplates.get()) {
                if (selectedName && each.name == *selectedName) made->select(each.id);
            }
            made->evaluate();
            made->show();
            // Qt posts layout requests instead of handling them at once. Sending those first, to
            // every receiver, and then running the rest of the queue lets the pane settle at its
            // size before it is handed over.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            return made;
        },
        TemplatesPane::paneSize.width());
}

void openVault(SampleAppModel& sample) { sample.openSampleVault(); }

void locked(SampleAppModel& sample) {
    withTemplates(sample);
    // Clearing dek comes last, after the vault is opened and the templates are seeded, so this
    // sample differs from the list sample only by the key that is gone.
    sample->dek.set(std::nullopt);
}

vevu::gallery::Samples templatesSamples() {
    return {
        {"empty", [] { return pane(openVault, std::nullopt); }},
        {"list", [] { return pane(withTemplates, std::nullopt); }},
        {"editor", [] { return pane(withTemplates, std::string("Travel packing")); }},
        {"locked", [] { return pane(locked, std::nullopt); }},
    };
}

const vevu::gallery::Family family("Templates", templatesSamples);

}  // namespace
