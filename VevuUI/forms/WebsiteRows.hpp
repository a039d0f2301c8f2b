// A person's websites, one row per entry: a "Website" field with the prompt
// "https://" and a "Remove website" button. Rows go by position, so removing
// an entry moves the ones after it up. Every edit reports the whole list.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace vevu {

class RemoveButton;

class WebsiteRows : public QWidget {
public:
    using EditAction = std::function<void(const std::vector<std::string>& websites)>;

    explicit WebsiteRows(EditAction edit, QWidget* parent = nullptr);

    void setWebsites(std::vector<std::string> websites);
    [[nodiscard]] const std::vector<std::string>& websites() const { return websites_; }

    [[nodiscard]] int rowCount() const { return static_cast<int>(rows_.size()); }
    [[nodiscard]] QLineEdit& field(int row) const;
    [[nodiscard]] RemoveButton& removeButton(int row) const;

private:
    struct Row {
        QWidget* widget;
        QLineEdit* field;
        RemoveButton* removeButton;
    };

    void addRow();
    void showWebsites();
    void report();

    EditAction edit_;
    std::vector<std::string> websites_;
    std::vector<Row> rows_;
    QVBoxLayout* layout_;
};

}  // namespace vevu
