/*
 * Shows a person's files as rows and hands the user's actions back through the callbacks in
 * Actions. setFiles compares one text key per file with shown_ and rebuilds the rows when the
 * sequence differs; makeRow ties each new row to its file's id. The layout of list_ is the record
 * of the row widgets, which rowWidgets reads back for callers and for the teardown in setFiles. A
 * click changes no row here: the display moves on when the owner calls setFiles again.
 */
#include "Vevu/screens/people/PersonFilesSection.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

#include "Vevu/screens/people/LinkButton.hpp"
#include "forms/RemoveButton.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "storage/AttachmentRules.hpp"

namespace vevu {

const QString PersonFilesSection::headerText = QStringLiteral("Files");
const QString PersonFilesSection::footerText = QStringLiteral("Files sync with this person.");
const QString PersonFilesSection::addTitle = QStringLiteral("Add files…");

namespace {

// The key covers the fields a row shows or acts on, with a line break between them. A change
// elsewhere in the file, such as new content of the same size, leaves the key and therefore the
// row as they are.
std::string rowKey(const PersonFile& file) {
    return file.id + '\n' + file.filename + '\n' + std::to_string(file.size) + '\n' + std::string(rawValue(file.kind));
}

}  // namespace

PersonFilesSection::PersonFilesSection(Actions actions, QWidget* parent)
    : FormSection(headerText, footerText, parent), actions_(std::move(actions)), list_(new QWidget(this)) {
    auto* rows = new QVBoxLayout(list_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    addRow(list_);
    // There are no rows yet; setFiles shows the list once it has at least one.
    list_->hide();
    add_ = new IconTextButton(QStringLiteral("paperclip"), addTitle, ColorRole::accentText, [this] {
        // Calling an empty std::function throws, so an action the owner left unset makes the click
        // do nothing. The row's buttons follow the same rule.
        if (actions_.add) actions_.add();
    });
    addRow(add_);
}

QString PersonFilesSection::symbol(AttachmentKind kind) {
    switch (kind) {
        case AttachmentKind::image: return QStringLiteral("photo");
        case AttachmentKind::audio: return QStringLiteral("waveform");
        case AttachmentKind::file: break;
    }
    return QStringLiteral("doc");
}

void PersonFilesSection::setFiles(const std::vector<PersonFile>& files) {
    std::vector<std::string> keys;
    keys.reserve(files.size());
    for (const PersonFile& file : files) keys.push_back(rowKey(file));
    // Order counts: the same files in another order give another sequence and a rebuild.
    if (keys == shown_) return;
    shown_ = std::move(keys);
    // rowWidgets returns a separate vector, so deleting does not disturb this loop. A deleted
    // widget also leaves its layout, which is then empty for the new rows.
    for (QWidget* row : rowWidgets()) delete row;
    // The cast relies on the constructor having given list_ a QVBoxLayout.
    auto* rows = static_cast<QVBoxLayout*>(list_->layout());
    for (const PersonFile& file : files) rows->addWidget(makeRow(file));
    list_->setVisible(!files.empty());
}

std::vector<QWidget*> PersonFilesSection::rowWidgets() const {
    std::vector<QWidget*> rows;
    const QLayout& layout = *list_->layout();
    for (int index = 0; index < layout.count(); ++index) {
        if (QWidget* row = layout.itemAt(index)->widget()) rows.push_back(row);
    }
    return rows;
}

QWidget* PersonFilesSection::makeRow(const PersonFile& file) {
    auto* row = new QWidget(list_);
    row->setObjectName(QString::fromStdString(file.id));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* kind = new SymbolView(symbol(file.kind), TextStyle::body, ColorRole::secondary, row);
    hideFromAccessibility(*kind);
    const QString name = QString::fromStdString(file.filename);
    // The callback keeps its own copy of the id, because the file passed in may be gone by the
    // time of the click.
    auto* open = new LinkButton(
        name, TextStyle::body,
        [this, id = file.id] {
            if (actions_.open) actions_.open(id);
        },
        row);
    auto* size = new TextLabel(QString::fromStdString(AttachmentRules::formatBytes(file.size)), TextStyle::caption,
                               ColorRole::secondary, row);
    size->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* remove = new RemoveButton(
        QStringLiteral("Remove ") + name,
        [this, id = file.id] {
            if (actions_.remove) actions_.remove(id);
        },
        row);
    layout->addWidget(kind, 0, Qt::AlignVCenter);
    layout->addWidget(open, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(size, 0, Qt::AlignVCenter);
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    return row;
}

}  // namespace vevu
