/*
 * Shows a person's avatar and swaps in the decrypted picture once it has been opened off the main
 * thread. A new file or a key change stops the opening under way, and a generation number keeps a
 * late result from replacing newer content. Until a picture arrives, and while there is no key,
 * the avatar is drawn without one.
 */
#include "Vevu/screens/people/PersonPhoto.hpp"

#include <QPointer>

#include <cmath>
#include <utility>

#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/screens/people/PhotoOpening.hpp"
#include "kit/PersonAvatar.hpp"

namespace vevu {

namespace {

const std::string& fileId(const std::optional<PersonFile>& file) {
    // Static, so the returned reference stays valid when there is no file.
    static const std::string none;
    return file ? file->id : none;
}

}  // namespace

PersonPhoto::PersonPhoto(AppModel& model, double size, QWidget* parent) : QWidget(parent), model_(model), size_(size) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    display(std::nullopt);
    key_ = observeOnMain<std::optional<crypto::SymmetricKey>>(*this, model_.dek, [this](const auto&) { keyChanged(); });
}

PersonPhoto::~PersonPhoto() { stopOpening(); }

void PersonPhoto::setPerson(const VaultPerson& person) {
    const QString name = QString::fromStdString(person.name);
    // Comparing has_value as well tells a missing file from one whose id is empty. With the same
    // file, a new name only redraws, without decrypting again.
    const bool sameFile = fileId(person.avatar) == fileId(file_) && person.avatar.has_value() == file_.has_value();
    if (sameFile) {
        if (name != name_) {
            name_ = name;
            display(image_);
        }
        return;
    }
    name_ = name;
    file_ = person.avatar;
    stopOpening();
    display(std::nullopt);
    open();
}

bool PersonPhoto::showsPicture() const { return avatar_ != nullptr && avatar_->showsPicture(); }

QSize PersonPhoto::sizeHint() const { return avatar_->sizeHint(); }

// Losing the key drops the picture but keeps file_, so the next key can open it again. A picture
// already shown is left alone when another key arrives.
void PersonPhoto::keyChanged() {
    stopOpening();
    if (!model_.dek->has_value()) {
        display(std::nullopt);
        return;
    }
    if (!image_) open();
}

void PersonPhoto::open() {
    const std::optional<crypto::SymmetricKey>& key = model_.dek.get();
    if (!file_ || !key) return;
    const double ratio = std::max(1.0, devicePixelRatioF());
    // Rounds up to whole device pixels: a size of 33 within the limits at ratio 1.25 gives 41.25,
    // so 42.
    const int pixels = static_cast<int>(std::ceil(std::clamp(size_, 1.0, double(PhotoOpening::maxPixels)) * ratio));
    const std::uint64_t generation = ++generation_;
    auto run = [photo = QPointer<PersonPhoto>(this), generation, file = *file_, key = *key,
                pixels]() mutable -> async::Task<> {
        // The work owns its file and key and touches no widget, as it runs off the main thread.
        auto work = [file = std::move(file), key = std::move(key), pixels] {
            return PhotoOpening::open(file, key, pixels);
        };
        std::optional<QByteArray> image = co_await async::offMain(work);
        // The widget may have gone during the await, so the pointer is tested before its
        // generation.
        if (!photo || photo->generation_ != generation) co_return;
        photo->opening_.reset();
        photo->display(std::move(image));
    };
    opening_ = async::spawn(model_.runtime(), std::move(run));
}

void PersonPhoto::stopOpening() {
    // The new number also rejects a result that cancelling comes too late to stop.
    ++generation_;
    if (opening_) std::exchange(opening_, std::nullopt)->cancel();
}

void PersonPhoto::display(std::optional<QByteArray> image) {
    image_ = std::move(image);
    delete avatar_;
    avatar_ = new PersonAvatar(name_, image_, size_, this);
    avatar_->move(0, 0);
    // A child created after its parent is visible stays hidden until shown.
    avatar_->show();
    setFixedSize(avatar_->sizeHint());
}

}  // namespace vevu
