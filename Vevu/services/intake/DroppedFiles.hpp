// Files dropped on the composer, read off the main thread: each URL of the
// drop becomes one Loaded, handed to `loaded` on the main thread in the
// order of the drop, while `receiver` lives (a result for a receiver gone
// is dropped). A remote URL is no file here: it gives the sentence of a
// file that cannot be read. The model's handleDrop takes each result.
#pragma once

#include <functional>

#include "Vevu/model/ports/FileIntake.hpp"

class QMimeData;
class QObject;

namespace vevu::intake {

void loadDropped(const QMimeData& data, QObject& receiver, std::function<void(FileIntake::Loaded)> loaded);

}  // namespace vevu::intake
