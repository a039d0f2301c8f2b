// What a clipboard or a drag carries, read for the composer: the local
// files on it and a pasted picture. The model's pasteboard is opaque
// (FileIntake::Pasteboard); the app's holds the QMimeData of the paste or
// drop, for as long as the synchronous call that is handed it:
//
//     model.addPastedFiles(intake::pasteboardOf(*event->mimeData()));
//
// Main thread (QMimeData is the clipboard's or the drag's).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/ports/FileIntake.hpp"

class QMimeData;

namespace vevu::intake {

// The pasteboard the app hands the model: it refers to `data`, which must
// outlive every use of it.
[[nodiscard]] FileIntake::Pasteboard pasteboardOf(const QMimeData& data);
// The data of a pasteboard made by pasteboardOf; none for any other.
[[nodiscard]] const QMimeData* mimeDataOf(const FileIntake::Pasteboard& pasteboard);

// The local files among the URLs, in order; remote URLs are not files.
[[nodiscard]] std::vector<std::filesystem::path> localFiles(const QMimeData& data);

// "Pasted image.png", else "Pasted image 2.png", "Pasted image 3.png" …,
// the first that no existing name equals (compared exactly).
[[nodiscard]] std::string pastedImageName(const std::vector<std::string>& existing);

// The picture on a pasteboard as a PNG attachment: "image/png" data as it
// is, else the image Qt reads from the data encoded as PNG; none when there
// is no picture.
[[nodiscard]] std::optional<IncomingAttachment> pastedImage(const QMimeData& data,
                                                            const std::vector<std::string>& existing);

}  // namespace vevu::intake
