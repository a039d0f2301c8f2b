// The preview of a person's file opened from the person's page: a dialog
// over the decrypted copy that shows a picture (read with QImageReader,
// scaled down to fit), a text file as plain text (its first part for a long
// one), and anything else as a line with its name and size and an "Open
// With Default App" button that hands the copy to the desktop. Escape and
// the window's close button close it; its owner removes the copy when it
// has closed (`finished`).
//
// Main thread only.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class QPushButton;

namespace vevu {

class TextLabel;

class FilePreview : public QDialog {
public:
    enum class Shows { picture, text, details };

    // The longest stretch of a text file that is shown.
    static constexpr std::int64_t textLimit = 256 * 1024;
    static constexpr int pictureSide = 720;

    struct File {
        std::filesystem::path copy;  // the decrypted copy
        std::string name;            // as the user added it
        std::string mimeType;
        std::int64_t size = 0;
    };
    // `openWithDefaultApp` hands the copy to the desktop; false when nothing
    // took it.
    FilePreview(File file, std::function<bool(const std::filesystem::path&)> openWithDefaultApp,
                QWidget* parent = nullptr);

    [[nodiscard]] const File& file() const { return file_; }
    [[nodiscard]] Shows shows() const { return shows_; }
    // Null unless the file shows as details.
    [[nodiscard]] QPushButton* openButton() const { return openButton_; }
    [[nodiscard]] TextLabel& problemLabel() const { return *problem_; }

    static const QString openWithDefaultAppTitle;

private:
    [[nodiscard]] QWidget* pictureView();
    [[nodiscard]] QWidget* textView();
    [[nodiscard]] QWidget* detailsView();
    void openWithDefaultApp();

    File file_;
    std::function<bool(const std::filesystem::path&)> open_;
    Shows shows_ = Shows::details;
    QPushButton* openButton_ = nullptr;
    TextLabel* problem_ = nullptr;
};

}  // namespace vevu
