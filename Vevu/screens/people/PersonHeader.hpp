// The card at the top of a person's page. In view mode: the person's photo,
// name, subtitle (title and company), their e-mail addresses, phone numbers
// and websites as links, the birthday, the notes and how many files they
// keep, with "Edit". In edit mode: Cancel and Save (Ctrl+S) over a form with
// the photo controls, the person's fields, their files (PersonFilesSection)
// and "Delete person…".
//
// The header writes nothing itself: every change is one of the model's
// people edits, and its sentence on failure shows on the problem line under
// the top row. It follows the model's people and shows the stored person
// with its id as the model reloads it. It shows one person for its whole
// life: the page makes a new header for another person, so the edits typed
// for one never reach the next.
//
// Opening a file decrypts it off the main thread into a folder of its own
// inside the app's "Opened files" folder and shows it in a FilePreview. That
// folder goes as soon as it is no longer shown: when the preview closes, when
// another file replaces it, when the vault locks (the preview closes too)
// and when the header goes; a copy that could not be written leaves none.
//
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/common/ScreenSeams.hpp"
#include "people/PersonChange.hpp"
#include "people/PersonFile.hpp"
#include "people/VaultPerson.hpp"
#include "platform/crypto/SymmetricKey.hpp"

class QMessageBox;
class QPushButton;
class QVBoxLayout;

namespace vevu {

class FilePreview;
class FormColumn;
class LinkButton;
class PersonFieldsForm;
class PersonFilesSection;
class PersonPhoto;
class TextLabel;

// What the header needs beyond the model: the desktop's seams (links, the
// open panel, a file in its default application), where decrypted copies
// go and what decrypts them.
struct PersonHeaderParts {
    using WriteCopy = std::function<std::optional<std::filesystem::path>(
        const PersonFile& file, const crypto::SymmetricKey& key, const std::filesystem::path& openedFiles)>;

    ScreenSeams seams;
    // The app's "Opened files" folder, made and checked; none when it is
    // refused or cannot be made.
    std::function<std::optional<std::filesystem::path>()> openedFiles;
    // Decrypts a file and writes its copy there, as person_file_copy::write
    // does (never throws); run off the main thread, once per opening, and
    // never otherwise.
    WriteCopy writeCopy;
};

// The real seams and the session's "Opened files" folder.
[[nodiscard]] PersonHeaderParts defaultPersonHeaderParts(AppModel& model);

class PersonHeader : public QWidget {
public:
    static constexpr int padding = 12;
    static constexpr int spacing = 12;
    static constexpr int photoSize = 48;
    static constexpr int formMinimumHeight = 320;
    static constexpr int formIdealHeight = 460;
    static constexpr int formMaximumHeight = 520;

    PersonHeader(AppModel& model, const VaultPerson& person, QWidget* parent = nullptr);
    PersonHeader(AppModel& model, const VaultPerson& person, PersonHeaderParts parts, QWidget* parent = nullptr);
    ~PersonHeader() override;
    PersonHeader(const PersonHeader&) = delete;
    PersonHeader& operator=(const PersonHeader&) = delete;

    [[nodiscard]] const std::string& personId() const { return person_.id; }
    [[nodiscard]] const VaultPerson& person() const { return person_; }

    [[nodiscard]] bool editing() const { return editing_; }
    [[nodiscard]] bool saving() const { return saving_; }
    [[nodiscard]] const PersonChange& change() const { return change_; }
    [[nodiscard]] const std::optional<std::string>& problem() const { return problem_; }
    // The decrypted copy the preview shows.
    [[nodiscard]] const std::optional<std::filesystem::path>& preview() const { return preview_; }
    // Whether a file is being decrypted for the preview.
    [[nodiscard]] bool opening() const { return opening_ != 0; }

    [[nodiscard]] PersonPhoto& photo() const { return *photo_; }
    [[nodiscard]] TextLabel& nameLabel() const { return *name_; }
    [[nodiscard]] TextLabel& subtitleLabel() const { return *subtitle_; }
    [[nodiscard]] TextLabel& problemLabel() const { return *problemLabel_; }
    [[nodiscard]] TextLabel& birthdayLabel() const { return *birthday_; }
    [[nodiscard]] TextLabel& notesLabel() const { return *notes_; }
    [[nodiscard]] TextLabel& fileCountLabel() const { return *fileCount_; }
    [[nodiscard]] const std::vector<LinkButton*>& links() const { return links_; }
    [[nodiscard]] QPushButton& editButton() const { return *edit_; }
    [[nodiscard]] QPushButton& cancelButton() const { return *cancel_; }
    [[nodiscard]] QPushButton& saveButton() const { return *save_; }
    // The edit form's parts; null in view mode.
    [[nodiscard]] PersonFieldsForm* fieldsForm() const;
    [[nodiscard]] PersonFilesSection* filesSection() const;
    [[nodiscard]] QPushButton* photoButton() const;
    [[nodiscard]] QPushButton* removePhotoButton() const;
    [[nodiscard]] QPushButton* deletePersonButton() const;
    // The open delete question and preview; null when none is open.
    [[nodiscard]] QMessageBox* deleteQuestion() const;
    [[nodiscard]] FilePreview* previewDialog() const;

    // The header's actions, as its buttons run them.
    void edit();
    void cancel();
    void save();
    void choosePhoto();
    void removePhoto();
    void askToDelete();
    void deletePerson();
    void addFiles();
    void removeFile(const std::string& fileId);
    void openFile(const std::string& fileId);
    // Closes the preview and removes its copy.
    void closePreview();

private:
    void buildTopRow(QVBoxLayout& column);
    void buildForm();
    void dropForm();
    void render();
    void renderDetails();
    void renderForm();
    void personsChanged();
    void keyChanged();
    void setProblem(std::optional<std::string> problem);
    // Starts one people edit; its answer goes to the problem line.
    void startEdit(AppModel::OrganizeEdit edit);
    void saved(std::optional<std::string> failure);
    void photoChosen(const std::vector<std::filesystem::path>& chosen);
    void filesChosen(const std::vector<std::filesystem::path>& chosen);
    void openLink(const std::string& text, const std::string& url);
    void opened(std::uint64_t opening, const PersonFile& file, std::optional<std::filesystem::path> copy);
    void showPreview(const PersonFile& file, const std::filesystem::path& copy);
    void previewClosed(const FilePreview* dialog);
    [[nodiscard]] const PersonFile* fileWithId(const std::string& fileId) const;
    void failToOpen(const std::string& name);

    AppModel& model_;
    PersonHeaderParts parts_;
    VaultPerson person_;
    bool editing_ = false;
    PersonChange change_;
    bool saving_ = false;
    std::optional<std::string> problem_;
    std::optional<std::filesystem::path> preview_;
    // The number of the opening under way (0: none); a newer opening or a
    // lock makes an older one's copy unwanted.
    std::uint64_t opening_ = 0;
    std::uint64_t openings_ = 0;

    PersonPhoto* photo_ = nullptr;
    TextLabel* name_ = nullptr;
    TextLabel* subtitle_ = nullptr;
    QWidget* details_ = nullptr;
    QVBoxLayout* linkRows_ = nullptr;
    std::vector<LinkButton*> links_;
    TextLabel* birthday_ = nullptr;
    TextLabel* notes_ = nullptr;
    TextLabel* fileCount_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    TextLabel* problemLabel_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QPointer<FormColumn> form_;
    QPointer<PersonFieldsForm> fields_;
    QPointer<PersonFilesSection> files_;
    QPointer<QPushButton> photoButton_;
    QPointer<QPushButton> removePhotoButton_;
    QPointer<QPushButton> deletePerson_;
    QPointer<QMessageBox> deleteQuestion_;
    QPointer<FilePreview> previewDialog_;
    ScreenRedraws follower_;
};

}  // namespace vevu
