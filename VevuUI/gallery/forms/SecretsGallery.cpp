// The secrets legend with each highlight, secret notes, checklist rules and
// a field tile.
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

#include "forms/FieldTile.hpp"
#include "forms/Rule.hpp"
#include "forms/SecretNote.hpp"
#include "forms/SecretsLegend.hpp"
#include "gallery/Gallery.hpp"

namespace {

// The field tile does not use this width; its size comes from its fields.
constexpr int sampleWidth = 340;

using vevu::SecretKind;

// Leaves the height free, so wrapped text can make the legend taller.
std::unique_ptr<QWidget> legend(SecretKind highlight) {
    auto widget = std::make_unique<vevu::SecretsLegend>(highlight);
    widget->setFixedWidth(sampleWidth);
    return widget;
}

// The items arrive without a parent. The layout already belongs to the widget, so addWidget makes
// the widget their parent, and deleting the column deletes them too. Each item must therefore be
// newly made for a single column.
std::unique_ptr<QWidget> column(const std::vector<QWidget*>& items) {
    auto widget = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(widget.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (QWidget* item : items) layout->addWidget(item);
    widget->setFixedWidth(sampleWidth);
    return widget;
}

vevu::gallery::Samples secretsLegendSamples() {
    return {
        {"account", [] { return legend(SecretKind::account); }},
        {"vault", [] { return legend(SecretKind::vault); }},
        {"recovery", [] { return legend(SecretKind::recovery); }},
    };
}

// One sample holds a note of each kind, so the three can be compared in one picture; the recovery
// text is the longest.
vevu::gallery::Samples secretNoteSamples() {
    return {
        {"each",
         [] {
             return column({new vevu::SecretNote(SecretKind::account, QStringLiteral("You sign in with a passkey.")),
                            new vevu::SecretNote(SecretKind::vault, QStringLiteral("Only you know the passphrase.")),
                            new vevu::SecretNote(SecretKind::recovery,
                                                 QStringLiteral("Print the kit and keep it somewhere safe, away "
                                                                "from this computer."))});
         }},
    };
}

// One met rule stands above two unmet ones, so both states share a picture.
vevu::gallery::Samples ruleSamples() {
    return {
        {"metAndNot",
         [] {
             return column({new vevu::Rule(true, QStringLiteral("At least 12 characters")),
                            new vevu::Rule(false, QStringLiteral("Not a common passphrase")),
                            new vevu::Rule(false, QStringLiteral("Both entries match"))});
         }},
    };
}

vevu::gallery::Samples fieldTileSamples() {
    return {
        {"fields",
         [] {
             // Starts without a parent and goes to fieldTile as the tile's content. The result is
             // wrapped in a unique_ptr because make has to return an owning pointer.
             auto* fields = new QWidget;
             auto* layout = new QVBoxLayout(fields);
             layout->setContentsMargins(0, 0, 0, 0);
             // Each text serves as placeholder and as accessible name, so the field still has a
             // name for screen readers once typing hides the placeholder.
             for (const char* placeholder : {"Passphrase", "Repeat passphrase"}) {
                 auto* field = new QLineEdit;
                 field->setPlaceholderText(QString::fromUtf8(placeholder));
                 field->setAccessibleName(QString::fromUtf8(placeholder));
                 // With no margins around the layout, the content is 220 wide before the tile adds
                 // anything of its own.
                 field->setFixedWidth(220);
                 layout->addWidget(field);
             }
             return std::unique_ptr<QWidget>(vevu::fieldTile(fields));
         }},
    };
}

// The order here does not matter: families() sorts by name, giving FieldTile, Rule, SecretNote and
// then SecretsLegend, since a capital N sorts before a small s.
const vevu::gallery::Family legendFamily("SecretsLegend", secretsLegendSamples);
const vevu::gallery::Family noteFamily("SecretNote", secretNoteSamples);
const vevu::gallery::Family ruleFamily("Rule", ruleSamples);
const vevu::gallery::Family tileFamily("FieldTile", fieldTileSamples);

}  // namespace
