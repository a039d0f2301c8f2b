/*
 * Builds the seams as small lambdas over the model's ports, Qt and the kit. The model is captured
 * by reference and its ports are looked up at each call, so a port set or cleared later is
 * followed.
 */
#include "Vevu/screens/common/ScreenSeams.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>

#include "kit/ReduceMotion.hpp"

namespace vevu {

namespace {

// An already empty answer, so a model without a file intake looks to the caller like a cancelled
// panel.
async::Task<std::vector<std::filesystem::path>> noFiles() { co_return std::vector<std::filesystem::path>{}; }

}  // namespace

ScreenSeams defaultScreenSeams(AppModel& model) {
    return ScreenSeams{
        .openAddress =
            [&model](const std::string& address) {
                return model.shell != nullptr && model.shell->openAddress(address);
            },
        .openFile =
            [&model](const std::filesystem::path& file) {
                return model.shell != nullptr && model.shell->openFile(file);
            },
        .pickFiles = [&model] { return model.fileIntake ? model.fileIntake->pickFiles() : noFiles(); },
        .copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); },
        .launchProgram = [](const QString& program,
                            const QStringList& arguments) { return QProcess::startDetached(program, arguments); },
        .reduceMotion = [] { return ReduceMotion::isOn(); },
    };
}

}  // namespace vevu
