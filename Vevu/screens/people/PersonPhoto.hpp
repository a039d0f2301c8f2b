// A person's round picture at any size, for the people list, a person's
// page and the await screens: the kit's PersonAvatar with the person's
// initial at once, and the person's photo once it has been opened. The
// photo is opened with the model's vault key off the main thread (the main
// thread never waits for it), again each time the avatar (its id) changes,
// and dropped as soon as the vault locks; it is opened again on unlock.
// Opened photos live in this widget's memory only: nothing is cached
// between widgets and nothing is written to disk. A person without a
// photo, a locked vault and a photo that does not open all show the
// initial, and nothing is reported.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/TaskHandle.hpp"
#include "kit/ObserveOnMain.hpp"
#include "people/VaultPerson.hpp"

namespace vevu {

class PersonAvatar;

class PersonPhoto : public QWidget {
public:
    PersonPhoto(AppModel& model, double size, QWidget* parent = nullptr);
    ~PersonPhoto() override;
    PersonPhoto(const PersonPhoto&) = delete;
    PersonPhoto& operator=(const PersonPhoto&) = delete;

    // Shows this person: their name's initial, and their photo once opened.
    // The same avatar again (by id) keeps the photo already shown.
    void setPerson(const VaultPerson& person);

    [[nodiscard]] PersonAvatar& avatar() const { return *avatar_; }
    [[nodiscard]] bool showsPicture() const;
    // Whether an opening is under way.
    [[nodiscard]] bool opening() const { return opening_.has_value(); }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

private:
    void open();
    void stopOpening();
    void display(std::optional<QByteArray> image);
    void keyChanged();

    AppModel& model_;
    double size_;
    QString name_;
    std::optional<PersonFile> file_;
    std::optional<QByteArray> image_;
    PersonAvatar* avatar_ = nullptr;
    std::optional<async::TaskHandle<>> opening_;
    std::uint64_t generation_ = 0;
    Observation key_;
};

}  // namespace vevu
