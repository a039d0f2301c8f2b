// The "Files" section of the person editor: one row per file kept on the
// person, in the stored order (the kind's symbol, the name as a link that
// opens the file, the size, and a remove button "Remove <name>"), then
// "Add files…". It shows the files it is given and asks its owner for every
// action; it opens, adds and removes nothing itself.
//
// Main thread only.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "forms/FormSection.hpp"
#include "people/PersonFile.hpp"

namespace vevu {

class IconTextButton;
class LinkButton;

class PersonFilesSection : public FormSection {
public:
    struct Actions {
        std::function<void(const std::string& fileId)> open;
        std::function<void(const std::string& fileId)> remove;
        std::function<void()> add;
    };

    static const QString headerText;
    static const QString footerText;
    static const QString addTitle;

    explicit PersonFilesSection(Actions actions, QWidget* parent = nullptr);

    // Rebuilds the rows when the files differ from those shown.
    void setFiles(const std::vector<PersonFile>& files);

    // The kind's symbol: "photo", "waveform" or "doc".
    [[nodiscard]] static QString symbol(AttachmentKind kind);

    [[nodiscard]] IconTextButton& addButton() const { return *add_; }
    // The rows, in order, each named by its file's id.
    [[nodiscard]] std::vector<QWidget*> rowWidgets() const;

private:
    [[nodiscard]] QWidget* makeRow(const PersonFile& file);

    Actions actions_;
    std::vector<std::string> shown_;  // "id\nname\nsize" of each row, to skip rebuilding
    QWidget* list_;
    IconTextButton* add_;
};

}  // namespace vevu
