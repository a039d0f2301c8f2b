// The link prompt's dialog for a new link (empty field, "Save" and "Cancel")
// and for an existing one (its address, "Open" and "Remove link" as well).
#include <QLineEdit>

#include <memory>

#include "editor/RichLinkDialog.hpp"
#include "gallery/Gallery.hpp"

namespace {

std::unique_ptr<QWidget> dialog(bool existing, const char* address) {
    auto shown = std::make_unique<vevu::RichLinkDialog>();
    shown->setExisting(existing);
    shown->field().setText(QString::fromUtf8(address));
    return shown;
}

vevu::gallery::Samples linkPromptSamples() {
    return {{"add", [] { return dialog(false, ""); }}, {"edit", [] { return dialog(true, "https://vevu.app/notes"); }}};
}

const vevu::gallery::Family family("RichLinkPrompt", linkPromptSamples);

}  // namespace
