/*
 * Draws the capture field with its mention menu at different points of typing. Each sample gives a
 * model fixed tags and people and a draft that ends in an unfinished mention; a small widget then
 * copies the text, caret and menu state into the field and puts the menu below it. The copy is
 * made once, in the widget's constructor, so the model has to be complete before the widget is
 * made.
 */
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/composer/CaptureField.hpp"
#include "Vevu/composer/MentionMenu.hpp"
#include "Vevu/gallery/AppSample.hpp"
#include "gallery/Gallery.hpp"
#include "kit/Utf8Text.hpp"
#include "platform/text/Utf.hpp"

namespace {

using vevu::AppModel;
using vevu::fixtures::SampleAppModel;

// The capture field over the model's draft with the mention menu under it,
// as the composer places them: the menu at most 300 points wide.
class FieldWithMenu final : public QWidget {
public:
    explicit FieldWithMenu(AppModel& model) {
        auto* layout = new QVBoxLayout(this);
        // Room below for the menu's shadow.
        layout->setContentsMargins(12, 12, 12, 24);
        layout->setSpacing(4);
        auto* field = new vevu::CaptureField;
        vevu::CaptureField::Values values;
        values.text = vevu::toQString(model.captureDraft.get());
        values.cursor = model.captureCursor.get();
        // Asked of the same model that fills the menu below, so the field and the menu agree on
        // whether the menu is open.
        values.menuConsumesEnter = model.showsMentionMenu();
        values.label = QStringLiteral("Capture");
        field->apply(values);
        field->setFixedHeight(44);
        layout->addWidget(field);
        auto* menu = new vevu::MentionMenu(model);
        menu->setFixedWidth(vevu::MentionMenu::composerWidth);
        menu->apply(vevu::MentionMenu::composerValues(model));
        layout->addWidget(menu, 0, Qt::AlignLeft);
    }
};

vevu::Tag tag(std::string id, std::string name, std::optional<std::string> parent = std::nullopt) {
    vevu::Tag made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.parentId = std::move(parent);
    return made;
}

// The draft typed so far, the caret at its end, and the highlight.
std::unique_ptr<QWidget> typed(const std::string& draft, std::int64_t selection) {
    return vevu::gallery::appSample(
        [&](SampleAppModel& sample) {
            // Seven of the eight tags start with "pro", so "#pro" has many matches, two of them
            // children of "work". None contains "zeppelin", which the unmatched sample depends on.
            sample->tags.set({tag("t1", "work"), tag("t2", "projects", "t1"), tag("t3", "proposals", "t1"),
                              tag("t4", "product review"), tag("t5", "progress"), tag("t6", "prototype"),
                              tag("t7", "profile"), tag("t8", "proofreading")});
            // For "@an", two names start with the letters and "Jana" has them inside the word.
            sample->mentionPeople.set({{"p1", "Ana Silva"}, {"p2", "Andrés Ortega"}, {"p3", "Jana Novak"}});
            sample->setCaptureDraft(draft);
            // Counted in UTF-16 units: "Call @an" puts the caret at 8, just behind the mention.
            sample->captureCursor.set(static_cast<std::int64_t>(vevu::text::toUtf16(draft).size()));
            sample->mentionSelection.set(selection);
        },
        [](AppModel& model) { return std::make_unique<FieldWithMenu>(model); });
}

vevu::gallery::Samples captureFieldSamples() {
    return {
        {"mentionMenuOpen", [] { return typed("Plan the launch with #pro", 1); }},
        {"personMenu", [] { return typed("Call @an", 0); }},
        {"unmatchedMention", [] { return typed("Ideas for #zeppelin", 0); }},
    };
}

const vevu::gallery::Family family("CaptureField", captureFieldSamples);

}  // namespace
