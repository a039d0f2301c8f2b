/*
 * Lets the user pick files and turns files and pasteboards into attachments for the model.
 * pickFiles() awaits the panel, reads the choice off the main thread and leaves the results in
 * readAhead_, where load() looks before it reads a file itself. The panel number in that shared
 * state tells late work, be it a finished read or a pending drop, whether its panel is still the
 * latest.
 */
#include "Vevu/services/intake/DesktopFileIntake.hpp"

#include <utility>

#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/Reply.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "Vevu/services/intake/DialogFilePicker.hpp"
#include "Vevu/services/intake/FileReading.hpp"
#include "Vevu/services/intake/Pasteboards.hpp"
#include "storage/AttachmentRules.hpp"

namespace vevu::intake {
namespace {

// The picked files read in order until one more file than a thought can
// carry has been read into an attachment: the model never reads further.
std::map<std::filesystem::path, FileIntake::Loaded> readPicked(const std::vector<std::filesystem::path>& files,
                                                               const DesktopFileIntake::Reader& reader) {
    std::map<std::filesystem::path, FileIntake::Loaded> read;
    std::int64_t attachments = 0;
    for (const auto& file : files) {
        // Only files that became attachments count, not skipped or refused ones. Were the limit
        // 10, the loop would end once 11 are read, and the files after that would wait for load()
        // to ask.
        if (attachments > AttachmentRules::maxPerNote) break;
        if (read.contains(file)) continue;
        FileIntake::Loaded loaded = reader(file);
        if (loaded.attachment) ++attachments;
        read.emplace(file, std::move(loaded));
    }
    return read;
}

}  // namespace

DesktopFileIntake::DesktopFileIntake(async::Runtime& runtime, std::unique_ptr<FilePicker> picker, Reader reader)
    : runtime_(runtime),
      picker_(std::move(picker)),
      reader_(reader ? std::move(reader) : Reader([](const std::filesystem::path& file) { return loadFile(file); })) {}

async::Task<std::vector<std::filesystem::path>> DesktopFileIntake::pickFiles() {
    // Emptying the map and raising the number make whatever is still under way for an earlier
    // panel stale before the new one shows.
    readAhead_->files.clear();
    const std::uint64_t panel = ++readAhead_->panel;
    auto showPanel = [this](FilePicker::Chosen chosen) { picker_->pick(std::move(chosen)); };
    std::vector<std::filesystem::path> chosen;
    try {
        chosen = co_await async::reply<std::vector<std::filesystem::path>>(showPanel);
    } catch (const async::NoReply&) {
        // The panel went without an answer (the app is closing): nothing
        // picked, and the model lets go of the panel it held.
        co_return chosen;
    }
    if (chosen.empty()) co_return chosen;
    // Copies of the list and the reader go along, so the other thread touches no member of this
    // object.
    auto readAll = [chosen, reader = reader_] { return readPicked(chosen, reader); };
    std::map<std::filesystem::path, Loaded> read = co_await async::offMain(readAll);
    if (readAhead_->panel != panel) co_return chosen;  // a later panel took over
    readAhead_->files = std::move(read);
    // Lets the first load() of this new set schedule its own drop.
    readAhead_->dropScheduled = false;
    co_return chosen;
}

FileIntake::Loaded DesktopFileIntake::load(const std::filesystem::path& file) {
    auto& files = readAhead_->files;
    if (!files.empty() && !readAhead_->dropScheduled) {
        readAhead_->dropScheduled = true;
        std::weak_ptr<ReadAhead> readAhead = readAhead_;
        // Queued on the main executor rather than done here, so that further loads in this turn
        // still find their files. The weak pointer covers an intake destroyed meanwhile, and the
        // number spares the files of a later panel.
        runtime_.mainExecutor()([readAhead, panel = readAhead_->panel] {
            const auto held = readAhead.lock();
            if (held && held->panel == panel) held->files.clear();
        });
    }
    if (const auto found = files.find(file); found != files.end()) {
        Loaded loaded = std::move(found->second);
        // Each result is handed out once: loading the same file again calls reader_ anew.
        files.erase(found);
        return loaded;
    }
    return reader_(file);
}

std::vector<std::filesystem::path> DesktopFileIntake::fileURLs(const Pasteboard& pasteboard) const {
    const QMimeData* data = mimeDataOf(pasteboard);
    return data ? localFiles(*data) : std::vector<std::filesystem::path>{};
}

std::optional<IncomingAttachment> DesktopFileIntake::pastedImage(const Pasteboard& pasteboard,
                                                                 const std::vector<std::string>& existing) const {
    const QMimeData* data = mimeDataOf(pasteboard);
    return data ? intake::pastedImage(*data, existing) : std::nullopt;
}

std::unique_ptr<FileIntake> makeDesktopFileIntake(async::Runtime& runtime) {
    return std::make_unique<DesktopFileIntake>(runtime, std::make_unique<DialogFilePicker>());
}

}  // namespace vevu::intake
