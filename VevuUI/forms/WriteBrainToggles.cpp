/*
 * Lays out one switch row per brain in the constructor and keeps the row pointers, so that all
 * switches can later be enabled or disabled together without building the rows again.
 */
#include "forms/WriteBrainToggles.hpp"

#include <QVBoxLayout>

#include <utility>

#include "forms/BrainLabel.hpp"
#include "forms/SwitchRow.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

WriteBrainToggles::WriteBrainToggles(const std::vector<Brain>& brains, const HostedMCP::WriteList& selected,
                                     bool disabled, Change change, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (brains.empty()) {
        layout->addWidget(new TextLabel(QString::fromUtf8(emptyText), TextStyle::body, ColorRole::secondary, this));
        // Leaves rows_ empty, so a later setSwitchesDisabled loops over nothing.
        return;
    }
    for (const Brain& brain : brains) {
        // The callback keeps its own copies of change and the id, because the brains reference
        // need not outlive the constructor.
        auto* row = new SwitchRow(
            new BrainLabel(brain), QStringLiteral("Allow writes to ") + QString::fromStdString(brain.name),
            HostedMCP::writes(brain.id, selected),
            [change, id = brain.id](bool on) {
                // Calling an empty std::function throws, so without a listener a flip reports
                // nothing.
                if (change) change(id, on);
            },
            this);
        row->setIndented(true);
        row->setObjectName(QStringLiteral("write:") + QString::fromStdString(brain.id));
        rows_.push_back(row);
        layout->addWidget(row);
    }
    setSwitchesDisabled(disabled);
}

void WriteBrainToggles::setSwitchesDisabled(bool disabled) {
    for (SwitchRow* row : rows_) row->setSwitchEnabled(!disabled);
}

}  // namespace vevu
