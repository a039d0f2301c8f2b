/*
 * Picks one of three views for a file in the constructor, from its MIME type and from whether the
 * copy can be read. pictureView and textView return null when they fail, which moves the choice on
 * to detailsView, and that one always yields a widget. Each view records itself in shows_ only
 * once it has succeeded. The details view adds the button that hands the copy to the callback,
 * with problem_ below it to report a refusal.
 */
#include "Vevu/screens/people/FilePreview.hpp"

#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

#include "kit/PlainText.hpp"
#include "kit/TextLabel.hpp"
#include "storage/AttachmentRules.hpp"

namespace vevu {

const QString FilePreview::openWithDefaultAppTitle = QStringLiteral("Open With Default App");

namespace {

constexpr int padding = 16;

QString pathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Any text/ type counts; the listed application types must match the whole string.
bool isText(const FilePreview::File& file) {
    if (file.mimeType.starts_with("text/")) return true;
    static constexpr std::array<std::string_view, 4> textTypes{"application/json", "application/xml",
                                                               "application/x-yaml", "application/csv"};
    return std::ranges::find(textTypes, file.mimeType) != textTypes.end();
}

}  // namespace

FilePreview::FilePreview(File file, std::function<bool(const std::filesystem::path&)> openWithDefaultApp,
                         QWidget* parent)
    : QDialog(parent), file_(std::move(file)), open_(std::move(openWithDefaultApp)) {
    setObjectName(QStringLiteral("FilePreview"));
    const QString name = QString::fromStdString(file_.name);
    setWindowTitle(name);
    setAccessibleName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    // An image that cannot be read is not text either, so it ends in the details view.
    QWidget* view = file_.mimeType.starts_with("image/") ? pictureView() : nullptr;
    if (view == nullptr && isText(file_)) view = textView();
    if (view == nullptr) view = detailsView();
    layout->addWidget(view, 1);
    problem_ = new TextLabel(QString(), TextStyle::callout, ColorRole::accentText, this);
    problem_->hide();
    layout->addWidget(problem_);
}

QWidget* FilePreview::pictureView() {
    QImageReader reader(pathText(file_.copy));
    // Applies the orientation stored in the picture, such as a camera's rotation.
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // A format whose size cannot be told before decoding is not shown as a picture, since the
    // limit below could not be applied.
    if (!full.isValid() || full.isEmpty()) return nullptr;
    // Decoded at the size it is shown at, never at the full size of a huge
    // picture.
    if (full.width() > pictureSide || full.height() > pictureSide) {
        // A 4000 by 3000 picture is decoded at 720 by 540. The bounds are square, so a quarter
        // turn applied afterwards still fits.
        reader.setScaledSize(full.scaled(pictureSide, pictureSide, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    if (image.isNull()) return nullptr;
    auto* label = new QLabel(this);
    label->setPixmap(QPixmap::fromImage(image));
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(QString::fromStdString(file_.name));
    shows_ = Shows::picture;
    return label;
}

QWidget* FilePreview::textView() {
    QFile copy(pathText(file_.copy));
    if (!copy.open(QIODevice::ReadOnly)) return nullptr;
    // Reads at most 262144 bytes, so the cut may fall inside a UTF-8 character; the decoder holds
    // back such an incomplete end instead of showing it.
    const QByteArray head = copy.read(textLimit);
    auto* view = new QPlainTextEdit(this);
    view->setReadOnly(true);
    view->setPlainText(QStringDecoder(QStringDecoder::Utf8).decode(head));
    view->setAccessibleName(QString::fromStdString(file_.name));
    view->setMinimumSize(480, 360);
    shows_ = Shows::text;
    return view;
}

QWidget* FilePreview::detailsView() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const QString line = QString::fromStdString(file_.name + " · " + AttachmentRules::formatBytes(file_.size));
    auto* label = new TextLabel(line, TextStyle::body, ColorRole::primary, row);
    openButton_ = new QPushButton(mnemonicSafe(openWithDefaultAppTitle), row);
    // Keeps Return in the dialog from opening the file in another app by default.
    openButton_->setAutoDefault(false);
    connect(openButton_, &QPushButton::clicked, this, [this] { openWithDefaultApp(); });
    layout->addWidget(label, 1);
    layout->addWidget(openButton_);
    shows_ = Shows::details;
    return row;
}

void FilePreview::openWithDefaultApp() {
    // An empty callback counts as a refusal and leads to the same message.
    const bool opened = open_ && open_(file_.copy);
    // Every attempt sets the message anew, so a success clears the one left by an earlier failure.
    problem_->setText(opened ? QString()
                             : QStringLiteral("No app here opens %1.").arg(QString::fromStdString(file_.name)));
    problem_->setVisible(!opened);
}

}  // namespace vevu
